NB. Files, named by a path (text) or a boxed path. A verb that fails on
NB. the file gives _1 rather than an error.

NB. fread y: the file's text; fread name;start,length: that part of it.
fread=: 3 : 0
y=. boxopen y
if. 1 < # y do.
  'start length'=. 2 {. > 1 { y
  t=. 1!:1 :: _1: {. y
  if. t -: _1 do. t return. end.
  length {. start }. t return.
end.
1!:1 :: _1: y
)

NB. x fwrite y: write the text x to the file y (replacing it); the number
NB. of bytes written. x fappend y adds x to the end of the file.
fwrite=: 4 : 0
x=. , x
try. x 1!:2 boxopen y catch. _1 return. end.
# x
)
fappend=: 4 : 0
x=. , x
try. x 1!:3 boxopen y catch. _1 return. end.
# x
)

NB. fdir y: the files that the path y (with * and ?) matches, a row each:
NB. name, time, size, permissions, attributes.
fdir=: 1!:0 @ boxopen
NB. fsize y: the size in bytes of each file in y, _1 for one that is missing.
fsize=: (1!:4 :: _1:)"0 @ boxopen

NB. fexist y: 1 for each file (or folder) in y that exists, 0 otherwise.
fexist=: (1:@(1!:4) :: 0:)"0 @ boxopen
NB. ferase y: erase each file in y; 1 for each erased, _1 for each not.
ferase=: (1:@(1!:55) :: _1:)"0 @ boxopen

NB. The names of script files in y: a boxed list, or text of names
NB. separated by blanks (or by LF).
scriptnames=: 3 : 0
if. L. y do. , y return. end.
cutopen , y
)

NB. load y: run each script named in y, its definitions landing in the
NB. locale current when it runs. script y: the same, one path.
load=: 3 : 0
for_f. scriptnames y do. 0!:0 f end.
EMPTY
)
script=: 3 : 0
0!:0 boxopen y
EMPTY
)
NB. require y: load the scripts of y that have not been run yet.
require=: 3 : 0
for_f. scriptnames y do.
  if. -. f e. 4!:3 '' do. 0!:0 f end.
end.
EMPTY
)
