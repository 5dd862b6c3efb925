NB. The standard library's file verbs, in a fresh temporary folder.
NB. Expected output recorded from stdlib_files.reference (record_stdlib.py).
('abc',LF,'de') fwrite 'one.txt'
fread 'one.txt'
fread <'one.txt'
fread 'one.txt';1 3
'xyz' fappend 'one.txt'
fread 'one.txt'
fsize 'one.txt'
fsize 'one.txt';'none.txt'
{."1 fdir 'one.*'
fexist 'one.txt'
fexist 'none.txt'
fexist 'one.txt';'none.txt'
fread 'none.txt'
'x' fwrite 'no/such/folder/f.txt'
'x' fappend 'no/such/folder/f.txt'
ferase 'one.txt'
fexist 'one.txt'
ferase 'one.txt'
'' fwrite 'empty.txt'
$ fread 'empty.txt'
('a=: 1',LF,'b=: a + 1',LF) fwrite 's1.ijs'
load 's1.ijs'
a , b
'c=: 5' fwrite 's2.ijs'
load 's1.ijs s2.ijs'
c
'c=: 6' fwrite 's2.ijs'
require 's2.ijs'
c
script 's2.ijs'
c
'n=: n + 1' fwrite 's3.ijs'
n=: 0
require 's3.ijs'
require 's3.ijs'
n
