NB. Time, space and the environment.

NB. timex 'sentence': seconds the sentence takes (x timex y: mean of x runs).
timex=: 6!:2
NB. timespacex 'sentence': seconds and bytes the sentence takes.
timespacex=: 6!:2 , 7!:2@]
NB. exit y: end the session, y its exit status.
exit=: 2!:55
NB. getenv 'NAME': the environment variable's value, or 0 when unset.
getenv=: 2!:5
