"""J's word formation, enough to take sentences apart and put them together.

A word is a quoted string, a number (each number of a numeric list is its
own word here, so that a list can be shortened one number at a time), a
name or primitive with its inflections (`i.`, `+:`, `for_k.`), a comment,
or `{{` / `}}`. Joining the words with single blanks gives back a sentence
that J reads the same way.
"""

import re

_INFLECTED = re.compile(r"[A-Za-z][A-Za-z0-9_]*[.:]*|[0-9_][A-Za-z0-9_.]*[.:]*|[^\sA-Za-z0-9_'][.:]*")


def words(line):
    out = []
    i, n = 0, len(line)
    while i < n:
        c = line[i]
        if c.isspace():
            i += 1
        elif c == "'":
            j = i + 1
            while j < n:
                if line[j] == "'":
                    if j + 1 < n and line[j + 1] == "'":
                        j += 2
                        continue
                    break
                j += 1
            out.append(line[i:j + 1])
            i = j + 1
        elif line.startswith("NB.", i):
            out.append(line[i:])
            break
        elif line.startswith("{{", i) or line.startswith("}}", i):
            out.append(line[i:i + 2])
            i += 2
        else:
            m = _INFLECTED.match(line, i)
            out.append(m.group(0))
            i = m.end()
    return out


def join(ws):
    return " ".join(ws)


def is_number(w):
    return bool(w) and (w[0].isdigit() or (w[0] == "_" and w != "_:" and not w.startswith("__:")))


def open_definitions(line):
    """How many more {{ than }} a line opens."""
    depth = 0
    for w in words(line):
        if w == "{{":
            depth += 1
        elif w == "}}":
            depth -= 1
    return depth


# `m : 0` reads the lines that follow it, up to a line `)`.
def reads_following_lines(line):
    ws = [w for w in words(line) if w not in ("(", ")")]
    return any(a == ":" and b == "0" for a, b in zip(ws, ws[1:]))
