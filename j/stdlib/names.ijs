NB. Names: listing, erasing, their class and their nouns' types.

NB. nl y: the names of the current locale, sorted. y selects: name classes
NB. (0 nouns, 1 adverbs, 2 conjunctions, 3 verbs; all when none given)
NB. and text, the start the names must have; boxed, y may give both
NB. (3;'f'). x nl y: the names starting with the text x. Tacit, so that
NB. no argument of its own is among the names 4!:1 lists.
nl=: (nlselect@(4!:1@(0 1 2 3"_) ; <)) : (nlselect@(4!:1@(0 1 2 3"_)@] ; <@(boxopen@] , boxopen@[)))

NB. The names (boxed) that y selects, as nl describes.
nlselect=: 3 : 0
'n y'=. y
y=. boxopen y
t=. ; (2 = 3!:0&> y) # y
c=. ; (2 ~: 3!:0&> y) # y
if. 0 = # c do. c=. 0 1 2 3 end.
n=. n #~ (4!:0 n) e. c
if. # t do. n=. n #~ (t -: (# t) {. ])&> n end.
/:~ n
)

NB. names y: the names nl y gives, laid out in lines. Tacit, so that nl
NB. runs before the definition that lays them out has locals (4!:1 in a
NB. definition lists its locals too, as J does).
names=: nameslines@nl
nameslines=: 3 : 0
n=. y
if. 0 = # n do. EMPTY return. end.
w=. 2 + >./ # &> n
c=. 1 >. <. 80 % w
(#~ +./\.@(' '&~:))"1 , "2 (- c) (w&{.)&>\ n
)

NB. nameclass y (nc y): the class of each name (4!:0); namelist y: the
NB. names of the classes y (4!:1).
nameclass=: nc=: 4!:0 @ (;:^:(0 = L.))
namelist=: 4!:1

NB. erase y: erase the names in y (text of names, or boxed names); 1 for
NB. each name erased.
erase=: 4!:55 @ (;:^:(0 = L.))

NB. type y: the kind of each name in y, boxed.
type=: 3 : 0
n=. 4!:0 ;:^:(0 = L.) y
(2 + n) { ('invalid name' ; 'not defined' ; 'noun' ; 'adverb' ; 'conjunction' ; 'verb') , 3 $ < 'locale'
)

NB. datatype y: the name of y's type.
datatype=: 3 : 0
t=. 3!:0 y
k=. 1 2 4 8 16 32 64 128 1024 2048 4096 8192 16384 32768 65536 131072 262144
i=. k i. t
if. i = # k do. 'unknown' return. end.
> i { 'boolean';'literal';'integer';'floating';'complex';'boxed';'extended';'rational';'sparse boolean';'sparse literal';'sparse integer';'sparse floating';'sparse complex';'sparse boxed';'symbol';'unicode';'unicode4'
)
