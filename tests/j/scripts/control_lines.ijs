NB. control words across the lines of a definition
f =: 3 : 0
assert. 1
7
)
f 0
g =: 3 : 0
assert. 0
7
)
g 0
h =: 3 : 0
if.
  if. y do. 0 else. 1 end.
do. 'zero' else. 'other' end.
)
h 0
h 1
k =: 3 : 0
r =. 0
while. r < y do.
  for_i. i. 3 do.
    if. i = 1 do. continue. end.
    select. i
    case. 0 do. r =. r + 1
    case. do. r =. r + 10
    end.
  end.
end.
r
)
k 20
". 'c=: 2',(10{a.),'d=: 3'
c
d
