NB. A script's names land in the locale current at the time; a script may
NB. switch, and a named verb that runs one has its caller's locale back.
(0 : 0) 1!:2 <'s1.ijs'
sa =: 1
cocurrent 'scr'
sb =: 2
sc =. 3
)
0!:0 <'s1.ijs'
18!:5 ''
sb
cocurrent 'base'
sa , sb_scr_ , sc_scr_
f =: 3 : '0!:0 <''s1.ijs'''
f 0
18!:5 ''
g =: 3 : 0
cocurrent 'defs'
t1 =: 'first'
18!:5 ''
)
g 0
18!:5 ''
t1_defs_
h =: 3 : 0
o =. 18!:3 ''
cocurrent o
v =: 5
18!:55 o
(18!:5 '') ; v ; 18!:0 o
)
h 0
18!:0 <'0'
k =: 3 : 0
loc =. +
4!:1 ]3
)
k 0
