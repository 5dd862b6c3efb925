#!/bin/sh
# Extended and rational numbers against the reference engine: the cases of
# bench/exact_suite.txt through bench/compare.sh (ratios are ours / reference).
# usage: bench/exact.sh [jbatch] [runs]
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/bench/compare.sh" "${1:-$root/build/bin/jbatch}" "${2:-9}" "$root/bench/exact_suite.txt"
