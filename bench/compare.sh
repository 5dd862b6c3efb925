#!/usr/bin/env bash
# Our engine against the reference engine, case by case: each case runs in a
# fresh process of each engine, the two interleaved, several times; prints
# the median time of each, the ratio (ours / reference), the peak memory of
# each process and its ratio, then the geometric means and the worst case.
# usage: bench/compare.sh [jbatch] [runs] [suite]
# The reference is ../shared/jref/jconsole beside the repository, or the
# program that QUENLO_JREF names.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
ours=${1:-$root/build/bin/jbatch}
runs=${2:-5}
suite=${3:-$root/bench/suite.txt}
ref=${QUENLO_JREF:-$root/../shared/jref/jconsole}

if [ ! -x "$ref" ]; then
    echo "compare: no reference engine at $ref; skipped (set QUENLO_JREF to run it)"
    exit 0
fi
[ -x /usr/bin/time ] || { echo "compare: /usr/bin/time is missing (Debian package 'time')"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# run ENGINE INPUT: prints "milliseconds peak_kilobytes", or "error 0".
run() {
    local out
    if [ "$1" = ours ]; then
        out=$(timeout 300 /usr/bin/time -f %M -o "$tmp/mem" "$ours" < "$2" 2>/dev/null | tail -n 1)
    else
        out=$(timeout 300 /usr/bin/time -f %M -o "$tmp/mem" "$ref" -jprofile < "$2" 2>/dev/null | tail -n 1)
    fi
    case "$out" in
        ''|*[!0-9.e_-]*) echo "error 0" ;;
        *) echo "${out//_/-} $(tail -n 1 "$tmp/mem")" ;;
    esac
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "error"; else print v[int((NR + 1) / 2)] }'; }

# One input file per case: its setup lines, then the timed sentence.
n=0
name=
setup=
flush() {
    [ -n "$name" ] || return 0
    n=$((n + 1))
    printf '%s\n' "$name" > "$tmp/name$n"
    { printf '%s' "$setup"; printf "1000 * 6!:2 '%s'\n" "${sentence//\'/\'\'}"; } > "$tmp/in$n"
    name=
    setup=
}
while IFS= read -r line; do
    case "$line" in
        'case '*) flush; name=${line#case } ;;
        'setup '*) setup+="${line#setup }"$'\n' ;;
        'time '*) sentence=${line#time } ;;
    esac
done < "$suite"
flush

echo "our engine: $ours"
echo "reference:  $ref"
echo "runs per case: $runs (fresh processes, interleaved; medians)"
printf '%-40s %10s %10s %7s %9s %9s %7s\n' case ours_ms ref_ms ratio ours_MB ref_MB mem
for i in $(seq 1 "$n"); do
    : > "$tmp/ours_t"; : > "$tmp/ref_t"; : > "$tmp/ours_m"; : > "$tmp/ref_m"
    for r in $(seq 1 "$runs"); do
        read -r t m < <(run ours "$tmp/in$i"); [ "$t" = error ] || { echo "$t" >> "$tmp/ours_t"; echo "$m" >> "$tmp/ours_m"; }
        read -r t m < <(run ref "$tmp/in$i"); [ "$t" = error ] || { echo "$t" >> "$tmp/ref_t"; echo "$m" >> "$tmp/ref_m"; }
    done
    ot=$(median < "$tmp/ours_t"); rt=$(median < "$tmp/ref_t")
    om=$(median < "$tmp/ours_m"); rm_=$(median < "$tmp/ref_m")
    awk -v c="$(cat "$tmp/name$i")" -v ot="$ot" -v rt="$rt" -v om="$om" -v rm="$rm_" 'BEGIN {
        if (ot == "error" || rt == "error" || rt + 0 <= 0) {
            printf "%-40s %10s %10s %7s\n", c, ot, rt, "-"; exit
        }
        printf "%-40s %10.3f %10.3f %7.2f %9.1f %9.1f %7.2f\n", c, ot, rt, ot / rt, om / 1024, rm / 1024, om / rm
    }'
done | tee "$tmp/table"
awk 'NF >= 7 && $(NF-3) + 0 > 0 {
        t = $(NF-3) + 0; m = $NF + 0; n++; lt += log(t); lm += log(m)
        name = $0; sub(/ +[-0-9.e]+ +[-0-9.e]+ +[-0-9.e]+ +[-0-9.e]+ +[-0-9.e]+ +[-0-9.e]+$/, "", name)
        if (t > wt) { wt = t; wn = name }
        if (m > wm) { wm = m; wmn = name }
     }
     END {
        if (n == 0) { print "no case ran in both engines"; exit }
        printf "\ncases compared: %d\n", n
        printf "geometric mean of time ratios:   %.2f\n", exp(lt / n)
        printf "geometric mean of memory ratios: %.2f\n", exp(lm / n)
        printf "worst time ratio:   %.2f  (%s)\n", wt, wn
        printf "worst memory ratio: %.2f  (%s)\n", wm, wmn
     }' "$tmp/table"
