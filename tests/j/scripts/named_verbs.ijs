NB. Verbs given by name to a modifier, a train or an assignment are kept
NB. by name: a later definition of the name is what runs.
g=: +
f=: g@]
h=: g/
k=: g
g=: -
f 3
h 1 2 3
k 3
f
h
NB. The name's ranks at the time pass to what is derived from it.
s=: +/"1
(<@s) i. 2 3
s b. 0
NB. Fixing replaces names by their values.
g=: +
p=: g/
p f.
(p f.) 1 2 3
NB. A name that refers to itself runs out of stack; a noun is not a verb.
r=: +
r=: r
r 3
q=: +
t=: q
q=: 3
t 3
NB. Obverses look through the name.
sq=: *:
sq^:_1 ] 16
sq b. _1
NB. A local verb kept by name is gone once its definition ends.
a=: 1 : 0
w=. u
w/
)
+ a
(+ a) 1 2 3
