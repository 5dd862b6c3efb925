#!/usr/bin/env python3
"""Records X.expected for a golden case file X.cases from the reference engine.

    record.py tests/j/cases/X.cases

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
    ref = Engine("ref", [jref, "-jprofile"])
    for path in sys.argv[1:]:
        blocks = open(path, encoding="utf-8").read().rstrip("\n").split("\n----\n")
        out = []
        for block in blocks:
            lines = block.split("\n")
            run = ref.run([(0, lines[1:])])
            if run.status != "ok":
                print(f"record: the reference stopped ({run.status}) in {lines[0]}", file=sys.stderr)
                return 1
            out.append("\n".join([lines[0]] + normalize(run.parts[0])))
        with open(path[:-len(".cases")] + ".expected", "w", encoding="utf-8") as f:
            f.write("\n----\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
