#!/bin/sh
# jbatch over each script in tests/j/scripts, each in a fresh temporary
# folder (scripts write and read files there): its output must be the
# script's .expected, byte for byte, and jbatch must exit 0. Scripts run
# bare (jbatch -jprofile), as the reference engine recorded them, except
# stdlib*.ijs, which test the standard library.
set -u
jbatch=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
dir=$(cd "$(dirname "$0")" && pwd)/scripts
status=0
for script in "$dir"/*.ijs; do
    expected=${script%.ijs}.expected
    work=$(mktemp -d)
    case $(basename "$script") in stdlib*) flags= ;; *) flags=-jprofile ;; esac
    if ! out=$(cd "$work" && "$jbatch" $flags < "$script"); then
        echo "FAIL: jbatch exited non-zero on $script"; status=1; rm -rf "$work"; continue
    fi
    rm -rf "$work"
    if [ "$out" != "$(cat "$expected")" ]; then
        echo "FAIL: $script"; printf '%s\n' "$out" | diff "$expected" - ; status=1
    fi
done
exit $status
