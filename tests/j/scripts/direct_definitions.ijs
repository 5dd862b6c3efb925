NB. Direct definitions: a kind named on a line of its own after {{; the
NB. session shows them as {{ }}, 5!:5 writes them as m : text.
f=: {{)m
y+1
}}
f 3
g=: {{)d
x*y
}}
2 g 3
h=: {{)n
abc
}}
h
$ h
{{y+1}}
f=: {{y+1}}
5!:5 <'f'
f=: {{ 'it''s' , y }}
5!:5 <'f'
f=: {{ u/ y }}
5!:5 <'f'
f=: {{ u v y }}
5!:5 <'f'
f=: {{ y }} @ +
5!:5 <'f'
f=: {{ x
y }}
f
5!:5 <'f'
