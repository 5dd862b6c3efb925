NB. Text: case, blanks, cutting, joining and replacing.

NB. Letters A-Z and a-z change case; other characters stay, and so does
NB. the type of wide text (u: makes 2-byte characters, 10 u: 4-byte ones).
casetable=: 2 : 0
if. 2 = 3!:0 y do. (((n + i. 26) { a.) (m + i. 26)} a.) {~ a. i. y return. end.
c=. 3 u: y
c=. c + (n - m) * c e. m + i. 26
if. 131072 = 3!:0 y do. u: c else. 10 u: c end.
)
toupper=: 97 casetable 65
tolower=: 65 casetable 97

NB. Blanks: dlb deletes leading ones, dtb trailing ones, dltb both,
NB. deb those too and every blank that follows another.
dlb=: #~ +./\@(' '&~:)
dtb=: #~ +./\.@(' '&~:)
dltb=: #~ (+./\ *. +./\.)@(' '&~:)
deb=: #~ ([ +. (1 |.!.0 [) *. +./\)@(' '&~:)

NB. x cut y: y cut at each character x (a blank by default), empty
NB. pieces left out.
cut=: ' '&$: : (4 : 'a: -.~ (x = y) <;._2 y =. y , x')

NB. cutopen y: y as a list of boxes. Boxed y stays; a table gives its
NB. rows without trailing blanks; text is cut at each LF when it has one,
NB. at each blank otherwise. x cutopen y cuts text at the character x.
cutopen=: 3 : 0
if. L. y do. y return. end.
if. 1 < # $ y do. <@dtb"1 y return. end.
NB. text ending in LF has one: no need to look through it
((' ' , LF) {~ (LF = {: y) +. LF e. y) cutopen y
:
if. L. y do. y return. end.
if. 1 < # $ y do. <@dtb"1 y return. end.
y=. , y
if. 0 = # y do. 0 $ a: return. end.
if. x ~: {: y do. y=. y , x end.
NB. the last character is x: <;._2 cuts at each x
<;._2 y
)

NB. The start of each match of x in y, left to right, none overlapping
NB. an earlier one.
ssmatches=: 4 : 0
p=. I. x E. y
if. 2 > # x do. p return. end.
if. *./ (# x) <: 2 -~/\ p do. p return. end.
k=. 0 #~ # p
e=. 0
for_s. p do.
  if. s >: e do. k=. 1 s_index} k [ e=. s + # x end.
end.
k # p
)

NB. x splitstring y: y cut at each (non-overlapping) match of the text x.
splitstring=: 4 : 0
y=. , y
if. 0 = # x do. < y return. end.
y=. x , y
b=. 1 (x ssmatches y)} 0 #~ # y
(# x) }.&.> b <;.1 y
)

NB. x joinstring y: the texts boxed in y, with the text x between each two.
joinstring=: 4 : 0
if. 0 = # y do. '' return. end.
; }: , y ,. < x
)

NB. (old;new) stringreplace y: y with each match of old replaced by new.
NB. x may hold several pairs (old1;new1;old2;new2;...): matches are
NB. found left to right, none overlapping an earlier one; where two olds
NB. match at the same place, the earlier pair wins.
stringreplace=: 4 : 0
y=. , y
pairs=. _2 ]\ , x
old=. ,&.> {."1 pairs
new=. ,&.> {:"1 pairs
if. 1 = # old do.
  if. 0 = # > {. old do. y return. end.
  pos=. (> {. old) ssmatches y
  idx=. 0 #~ # pos
else.
  NB. every match of every old, by place and then by pair
  pos=. idx=. 0 $ 0
  for_o. old do.
    if. # > o do.
      m=. I. (> o) E. y
      pos=. pos , m
      idx=. idx , o_index #~ # m
    end.
  end.
  ord=. /: pos ,. idx
  pos=. ord { pos
  idx=. ord { idx
  k=. 0 #~ # pos
  e=. 0
  for_s. pos do.
    if. s >: e do. k=. 1 s_index} k [ e=. s + # > (s_index { idx) { old end.
  end.
  pos=. k # pos
  idx=. k # idx
end.
if. 0 = # pos do. y return. end.
NB. cut y before each match (and at its start), then replace the head of
NB. each piece that begins with a match
at=. 1 pos} 0 #~ # y
b=. 1 (0)} at
s=. b <;.1 y
w=. I. b # at
s=. ((idx { new) ,&.> (idx { # &> old) }.&.> w { s) w} s
; s
)

NB. y rplc (old;new): the same, the text first.
rplc=: stringreplace~
