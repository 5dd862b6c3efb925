#!/usr/bin/env python3
"""Write X.expected for X.cases from what the reference J engine prints.

usage: tests/j/tools/record_expected.py FILE.cases...
Each case runs in a fresh reference session; error reports are reduced to
their first line as tests/j/golden/README.md describes. The reference is
../shared/jref/jconsole beside the repository, or the program QUENLO_JREF names.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def reference():
    """QUENLO_JREF, or ../shared/jref/jconsole beside the repository (for a
    git worktree, beside its main checkout)."""
    if "QUENLO_JREF" in os.environ:
        return os.environ["QUENLO_JREF"]
    roots = [ROOT]
    common = subprocess.run(["git", "-C", ROOT, "rev-parse", "--git-common-dir"], capture_output=True, text=True)
    if common.returncode == 0:
        roots.append(os.path.dirname(os.path.abspath(os.path.join(ROOT, common.stdout.strip()))))
    for r in roots:
        p = os.path.join(r, "..", "shared", "jref", "jconsole")
        if os.path.exists(p):
            return p
    sys.exit("record_expected: no reference engine found; set QUENLO_JREF")


MESSAGES = ["attention interrupt", "break", "domain error", "ill-formed name", "ill-formed number",
            "index error", "interface error", "input interrupt", "length error", "limit error",
            "nonce error", "assertion failure", "open quote", "rank error", "spelling error",
            "stack error", "stop", "syntax error", "system error", "value error", "out of memory",
            "control error", "file access error", "file name error", "file number error", "NaN error",
            "security violation", "uncaught throw.", "valence error"]
HEADER = re.compile(r"^\|(" + "|".join(re.escape(m) for m in MESSAGES) + r")($|:|,| in | \()")


def reduce(text):
    out, in_error = [], False
    for line in text.split("\n"):
        m = HEADER.match(line)
        if m:
            out.append("|" + m.group(1))
            in_error = True
        elif in_error and line.startswith("|"):
            continue
        elif line == "Press ENTER to inspect":
            continue
        else:
            in_error = False
            out.append(line)
    return out


def run(sentences):
    p = subprocess.run([reference(), "-jprofile"], input="".join(s + "\n" for s in sentences),
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
    lines = reduce(p.stdout)
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def record(path):
    blocks = [b.split("\n") for b in open(path).read().rstrip("\n").split("\n----\n")]
    out = []
    for b in blocks:
        out.append("\n".join([b[0]] + run(b[1:])))
    with open(path[: -len(".cases")] + ".expected", "w") as f:
        f.write("\n----\n".join(out) + "\n")


if __name__ == "__main__":
    for p in sys.argv[1:]:
        record(p)
