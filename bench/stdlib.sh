#!/usr/bin/env bash
# The standard library on a file of 1e6 lines: fread and cutopen in our
# engine, against what the reference engine (run bare, it has no library)
# takes for the primitive phrases they come to (1!:1 and <;._2). Each
# sentence runs in a fresh process of each engine, interleaved, several
# times; prints the medians in milliseconds and the ratio ours / reference.
# usage: bench/stdlib.sh [jbatch] [runs]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
ours=${1:-$root/build/bin/jbatch}
runs=${2:-5}
ref=${QUENLO_JREF:-$root/../shared/jref/jconsole}
if [ ! -x "$ref" ]; then
    echo "stdlib bench: no reference engine at $ref; skipped (set QUENLO_JREF to run it)"
    exit 0
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
file=$tmp/lines.txt
# 1e6 lines of varying length, each ended by LF.
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "line %d of the file %s\n", i, substr("abcdefghij", 1, i % 11) }' > "$file"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# case NAME OUR-SETUP OUR-SENTENCE REF-SETUP REF-SENTENCE
case_() {
    local o=() r=()
    for _ in $(seq "$runs"); do
        o+=("$(printf '%s\n%s\n' "$2" "1000 * 6!:2 '$3'" | "$ours" | tail -n 1)")
        r+=("$(printf '%s\n%s\n' "$4" "1000 * 6!:2 '$5'" | "$ref" -jprofile | tail -n 1)")
    done
    local mo mr
    mo=$(printf '%s\n' "${o[@]}" | median)
    mr=$(printf '%s\n' "${r[@]}" | median)
    awk -v n="$1" -v a="$mo" -v b="$mr" 'BEGIN { printf "%-28s ours %9.2f ms   reference %9.2f ms   ratio %6.2f\n", n, a, b, a / b }'
}

echo "file: 1e6 lines, $(wc -c < "$file") bytes; $runs runs each, medians"
case_ "fread / 1!:1" "F=: '$file'" "fread F" "F=: '$file'" "1!:1 <F"
case_ "cutopen / <;._2" "t=: fread '$file'" "cutopen t" "t=: 1!:1 <'$file'" "(t = 10{a.) <;._2 t"
case_ "cutopen of fread" "F=: '$file'" "cutopen fread F" "F=: '$file'" "(t = 10{a.) <;._2 t=. 1!:1 <F"
