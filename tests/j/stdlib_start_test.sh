#!/bin/sh
# jbatch starts with the standard library (echo is a verb, class 3);
# jbatch -jprofile starts bare (echo undefined, class _1), as J's console
# does with that flag; a library that meets an error says so on stderr.
set -u
jbatch=$1
status=0
check() {
    got=$(printf '%s\n' "4!:0 <'echo'" | "$jbatch" $1 2>&1)
    if [ "$got" != "$2" ]; then echo "FAIL: jbatch $1 gives $got for 4!:0 <'echo', not $2"; status=1; fi
}
check "" "3"
check "-jprofile" "_1"
if "$jbatch" -nosuchflag < /dev/null 2>/dev/null; then echo "FAIL: jbatch accepts an unknown flag"; status=1; fi
exit $status
