NB. Locales and objects, in terms of 18!: .

NB. coname '': the current locale (boxed). copath y: the path of locale y;
NB. x copath y sets it. cocreate y: a new locale (numbered when y is '',
NB. named y otherwise). coerase y: erase the locales y (a list of boxes).
coname=: 18!:5
copath=: 18!:2
cocreate=: 18!:3 @ boxxopen
coerase=: 18!:55

NB. cocurrent y and coclass y, which make locale y current, are part of
NB. every session, as in J: the library leaves them as they are.

NB. conl y: the locales; y 0 the named ones, 1 the numbered, '' all.
conl=: 3 : '18!:1 (0 1"_)^:(0 = #) y'

NB. coinsert y: put the locales y (text of names or boxed names) at the
NB. start of the current locale's path.
coinsert=: 3 : 0
c=. 18!:5 ''
(~. (;:^:(0 = L.) y) , 18!:2 c) 18!:2 c
EMPTY
)

NB. conew y: a new numbered locale, an object of class y: its path is y
NB. and then y's path; COCREATOR in it names the locale that made it.
NB. x conew y also runs create x in the new object.
conew=: 3 : 0
c=. boxopen y
o=. 18!:3 ''
(~. c , 18!:2 c) 18!:2 o
COCREATOR__o=: 18!:5 ''
o
:
o=. conew y
create__o x
o
)

NB. codestroy '': erase the current locale (an object destroying itself).
codestroy=: 3 : 0
18!:55 , 18!:5 ''
EMPTY
)
