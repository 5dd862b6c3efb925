#!/bin/sh
# Wide characters against the reference engine: the cases of
# bench/unicode_suite.txt through bench/compare.sh (ratios are ours / reference).
# usage: bench/unicode.sh [jbatch] [runs]
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/bench/compare.sh" "${1:-$root/build/bin/jbatch}" "${2:-9}" "$root/bench/unicode_suite.txt"
