NB. The atomic (5!:1), boxed (5!:2), linear (5!:5) and parenthesized (5!:6)
NB. representations of nouns, verbs, modifiers and undefined names.
f=: +/ % #
5!:1 <'f'
5!:2 <'f'
5!:6 <'f'
n=: 1 2 3
5!:1 <'n'
5!:2 <'n'
5!:6 <'n'
g=: +&1@*:
5!:2 <'g'
5!:6 <'g'
f=: +
5!:2 <'f'
$ 5!:2 <'f'
f=: +/
$ 5!:2 <'f'
f=: 3 : 'y + 1'
5!:2 <'f'
f=: {{ y }}
5!:2 <'f'
n=: 5
$ 5!:2 <'n'
f=: + -
5!:2 <'f'
f=: g/
5!:2 <'f'
5!:6 <'f'
f=: (+ -)@*: "1
5!:6 <'f'
5!:2 <'f'
f=: +/ "1
5!:6 <'f'
f=: 1&+
5!:6 <'f'
f=: +/ % # - *
5!:6 <'f'
5!:1 <'f'
f=: 2 : 'u'
5!:2 <'f'
5!:1 <'nosuch'
5!:2 <'nosuch'
5!:6 <'nosuch'
f=: 3 : 0
a=. y
a+1
)
5!:2 <'f'
$ > {: 5!:2 <'f'
f=: 1 : 'u/'
5!:2 <'f'
f=: +@(1&+)
5!:2 <'f'
5!:1 <'f'
