#!/usr/bin/env python3
"""Record what the reference J engine prints, for golden cases and scripts.

    record.py cases FILE.cases     writes FILE.expected: each case in a fresh
                                   session, in a fresh temporary folder
    record.py script FILE.ijs      writes FILE.expected: the script as one
                                   session, in a fresh temporary folder

The engine is found at $QUENLO_JREF or ../shared/jref/jconsole from the
repository. Error reports are reduced to their first line, as the golden
README describes (J's detail lines dropped), keeping the line that names
where a script stopped ("|[-13] name")."""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
JREF = os.environ.get("QUENLO_JREF") or os.path.join(HERE, "../../../../../shared/jref/jconsole")


def run_j(lines, folder):
    text = "\n".join(lines) + "\n"
    with tempfile.TemporaryDirectory() as tmp:
        p = subprocess.run([os.path.abspath(JREF), "-jprofile"], input=text.encode(), cwd=folder or tmp,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
    return p.stdout.decode("utf-8", "surrogateescape")


MESSAGES = None


def reduce_errors(out):
    global MESSAGES
    if MESSAGES is None:
        MESSAGES = [m for m in run_j(["> 9!:8 ''"], None).split("\n") if m.strip()]
        MESSAGES = sorted({m.rstrip() for m in MESSAGES}, key=len, reverse=True)
    lines = out.split("\n")
    kept = []
    in_error = False
    for line in lines:
        header = None
        if line.startswith("|"):
            for m in MESSAGES:
                rest = line[1:]
                if rest.startswith(m) and (rest == m or re.match(r"(:|,| in | \()", rest[len(m):])):
                    header = "|" + m
                    break
        if header:
            kept.append(header)
            in_error = True
        elif in_error and re.match(r"\|\[-\d+\] ", line):
            kept.append(line)   # the line of a script where the error stopped it
        elif in_error and (line.startswith("|") or line == "Press ENTER to inspect"):
            continue
        else:
            in_error = False
            kept.append(line)
    return "\n".join(kept)


def blocks(path):
    out = [[]]
    for line in open(path, encoding="utf-8").read().split("\n"):
        if line == "----":
            out.append([])
        else:
            out[-1].append(line)
    return [[l for l in b if l != ""] for b in out]


def record_cases(path):
    result = []
    for b in blocks(path):
        if not b:
            continue
        out = reduce_errors(run_j(b[1:], None))
        result.append(b[0] + "\n" + out if out else b[0] + "\n")
    with open(path[: -len(".cases")] + ".expected", "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write("----\n".join(r if r.endswith("\n") else r + "\n" for r in result))


def record_script(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    out = reduce_errors(run_j(lines, None))
    with open(path[: -len(".ijs")] + ".expected", "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(out)


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    record_cases(path) if kind == "cases" else record_script(path)
