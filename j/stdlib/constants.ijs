NB. Characters and facts about the system, as nouns.

LF=: 10 { a.
CR=: 13 { a.
TAB=: 9 { a.
FF=: 12 { a.
DEL=: 127 { a.
EAV=: 255 { a.
CRLF=: CR , LF
LF2=: LF , LF

NB. An empty result: what a verb run for its effect returns.
EMPTY=: i. 0 0

NB. 9!:12 is 5 on Unix systems, 6 on Windows.
IFUNIX=: 5 = 9!:12 ''
IFWIN=: 6 = 9!:12 ''
NB. 2^31 is an integer (type 4) only where integers have 64 bits.
IF64=: 4 = 3!:0 [ 2147483648
UNAME=: > IFUNIX { 'Win' ; 'Linux'
NB. This session runs neither in a browser front end nor on a phone.
IFJHS=: 0
IFIOS=: 0
IFQT=: 0
