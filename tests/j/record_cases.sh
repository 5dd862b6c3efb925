#!/bin/sh
# Records the expected output of golden case files from the reference J
# engine: each case (its sentences after the title line) runs in a fresh
# session; an error keeps its first line, as the golden test compares it.
#   tests/j/record_cases.sh tests/j/cases/exact_literals.cases ...
# The reference is found at ../shared/jref/jconsole or through $JCONSOLE.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
jconsole=${JCONSOLE:-$here/../../../shared/jref/jconsole}
[ -x "$jconsole" ] || jconsole=/work/shared/jref/jconsole
for cases in "$@"; do
    out=${cases%.cases}.expected
    python3 - "$jconsole" "$cases" "$out" <<'PY'
import subprocess, sys
jconsole, cases, out = sys.argv[1:]
blocks = open(cases).read().split("\n----\n")
result = []
for block in blocks:
    lines = block.strip("\n").split("\n")
    title, sentences = lines[0], lines[1:]
    run = subprocess.run([jconsole, "-jprofile"], input="\n".join(sentences) + "\n",
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
    shown, error = [], False
    for line in run.stdout.split("\n")[:-1]:
        # Lines after an error's first line repeat the sentence: "|   ..." and the caret.
        if error and line.startswith("|   "):
            continue
        error = len(line) > 1 and line[0] == "|" and line[1].isalpha()
        shown.append(line)
    result.append("\n".join([title] + shown))
open(out, "w").write("\n----\n".join(result) + "\n")
PY
    echo "recorded $out"
done
