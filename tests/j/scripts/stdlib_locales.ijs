NB. The standard library's locale verbs: classes and objects.
NB. Expected output recorded from stdlib_locales.reference (record_stdlib.py).
coname ''
cocurrent 'abc'
coname ''
cocurrent <'base'
conl 0
coclass 'point'
create=: 3 : 'XY=: y'
destroy=: codestroy
norm=: 3 : '+/ *: XY'
cocurrent 'base'
p=: 3 4 conew 'point'
XY__p
norm__p ''
copath p
COCREATOR__p
p e. conl 1
p e. conl ''
coname ''
destroy__p ''
p e. conl 1
q=: conew 'point'
copath q
4!:0 <'XY__q'
coerase q
p e. conl 1
coinsert 'abc point'
copath coname ''
cocreate 'made'
(<'made') e. conl 0
