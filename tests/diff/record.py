#!/usr/bin/env python3
"""Records X.expected for a golden case file X.cases from the reference engine.

    record.py tests/j/cases/X.cases
    record.py --compare tests/j/cases/*.cases    list cases whose X.expected differs


Each case runs in a fresh reference session; error reports are cut to their
first line, as tests/j/golden/README.md describes. The reference is found as
difftest.py finds it.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from difftest import find_reference                     # noqa: E402
from engines import Engine, normalize                   # noqa: E402


def main():
    jref = find_reference()
    if not jref:
        print("record: no reference engine", file=sys.stderr)
        return 2
    ref = Engine("ref", [jref, "-jprofile"], cpu_limit=60)
    compare = "--compare" in sys.argv
    differ = 0
    for path in [a for a in sys.argv[1:] if a != "--compare"]:
        blocks = open(path, encoding="utf-8").read().rstrip("\n").split("\n----\n")
        out = []
        for block in blocks:
            lines = block.split("\n")
            run = ref.run([(0, lines[1:])])
            if run.status != "ok":
                print(f"record: the reference stopped ({run.status}) in {lines[0]}", file=sys.stderr)
                if not compare:
                    return 1
                out.append(None)
                continue
            out.append("\n".join([lines[0]] + normalize(run.parts[0])))
        if compare:
            expected = open(path[:-len(".cases")] + ".expected", encoding="utf-8").read().rstrip("\n").split("\n----\n")
            for got, want in zip(out, expected):
                if got is not None and got != want:
                    differ += 1
                    print(f"{path}: {want.split(chr(10))[0]}\n  recorded: {want.split(chr(10))[1:]}\n  reference: {got.split(chr(10))[1:]}")
            continue
        with open(path[:-len(".cases")] + ".expected", "w", encoding="utf-8") as f:
            f.write("\n----\n".join(out) + "\n")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
