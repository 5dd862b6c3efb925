NB. Boxes, adverbs and conjunctions used every day.

NB. u each y applies u inside each box; u every y the same, opened.
each=: &.>
every=: &>
NB. u leaf y applies u to the unboxed leaves of a nested box.
leaf=: L:0
NB. The inverse (obverse) of a verb.
inv=: ^:_1

NB. y boxed, unless it is boxed already.
boxopen=: <^:(0 = L.)
NB. The same, but an empty y stays as it is (no names rather than one empty name).
boxxopen=: <^:((0 = L.) *. 0 < #)

NB. An empty result, whatever the argument.
empty=: EMPTY"_

NB. u bind n is the verb that applies u to n, whatever its own argument.
bind=: 2 : 'u@(n"_)'

NB. x pick y: the item x of y, opened.
pick=: >@{

NB. Display y in the session (as a result is displayed); the result is empty.
echo=: 0 0 $ 1!:2&2
smoutput=: 0 0 $ 1!:2&2

NB. x apply y: the verb whose text is x, applied to y.
apply=: 128!:2

NB. assert y: an assertion failure unless y is all 1s; x assert y
NB. fails with the message x.
assert=: 3 : 0
if. -. *./ 1 = , y do. 13!:8 ] 12 end.
EMPTY
:
if. -. *./ 1 = , y do. x 13!:8 ] 12 end.
EMPTY
)
