#!/usr/bin/env python3
"""Record the expected outputs of the standard library's tests.

    record_stdlib.py cases FILE.cases    writes FILE.expected
    record_stdlib.py script FILE.ijs     writes FILE.expected

The reference engine has no standard library, so a library test cannot be
run in it as written. Beside each test file stands FILE.reference: for each
case (same titles, same order) sentences of primitives only, or the value
J's documentation gives, which the reference engine prints. What it prints
is the expected output of the library's sentences in FILE.cases (or of the
script FILE.ijs). Engine and error handling are those of record.py; a
message a reference sentence gives to 13!:8 ('text' 13!:8 n) counts as an
error's first line too, so that J's detail lines after it are dropped."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import record  # noqa: E402


def own_messages(lines):
    record.reduce_errors("")   # loads J's messages
    found = {m for line in lines for m in re.findall(r"'([^']+)'\s*13!:8", line)}
    record.MESSAGES = sorted(set(record.MESSAGES) | found, key=len, reverse=True)


def record_cases(path):
    stem = path[: -len(".cases")]
    ours = [b for b in record.blocks(path) if b]
    refs = [b for b in record.blocks(stem + ".reference") if b]
    titles = [b[0] for b in ours]
    if titles != [b[0] for b in refs]:
        sys.exit(f"{stem}.reference: its titles differ from those of {path}")
    own_messages([line for b in refs for line in b])
    result = []
    for b in refs:
        out = record.reduce_errors(record.run_j(b[1:], None))
        result.append(b[0] + "\n" + out if out else b[0] + "\n")
    with open(stem + ".expected", "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write("----\n".join(r if r.endswith("\n") else r + "\n" for r in result))


def record_script(path):
    stem = path[: -len(".ijs")]
    lines = open(stem + ".reference", encoding="utf-8").read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    own_messages(lines)
    out = record.reduce_errors(record.run_j(lines, None))
    with open(stem + ".expected", "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(out)


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    record_cases(path) if kind == "cases" else record_script(path)
