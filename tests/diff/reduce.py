"""Delta debugging of a case: the fewest lines and words that still disagree.

keeps(lines) says whether a candidate still shows the same finding; every
candidate that keeps it is taken, and the passes repeat until none helps:
drop whole lines, drop runs of words (halving the run length down to one
word), take the parentheses off a phrase, and put simpler nouns in place
of numbers and strings.
"""

from jwords import words, join, is_number


def _paren_pairs(ws):
    stack, pairs = [], []
    for i, w in enumerate(ws):
        if w == "(":
            stack.append(i)
        elif w == ")" and stack:
            pairs.append((stack.pop(), i))
    return pairs


class Reducer:
    def __init__(self, keeps, budget=250):
        self.keeps = keeps
        self.budget = budget
        self.tried = {}

    def _try(self, lines):
        key = "\n".join(lines)
        if key not in self.tried:
            if self.budget <= 0:
                return False
            self.budget -= 1
            self.tried[key] = self.keeps(lines)
        return self.tried[key]

    def reduce(self, lines):
        lines = list(lines)
        changed = True
        while changed and self.budget > 0:
            changed = False
            # Whole lines, the last one first (it usually shows the finding).
            i = 0
            while i < len(lines) and len(lines) > 1:
                cand = lines[:i] + lines[i + 1:]
                if self._try(cand):
                    lines, changed = cand, True
                else:
                    i += 1
            for li in range(len(lines)):
                new = self._reduce_line(lines, li)
                if new != lines[li]:
                    lines[li], changed = new, True
        return lines

    def _reduce_line(self, lines, li):
        ws = words(lines[li])

        def ok(cand):
            return self._try(lines[:li] + [join(cand)] + lines[li + 1:])

        if join(ws) != lines[li] and not ok(ws):
            return lines[li]

        progress = True
        while progress and self.budget > 0:
            progress = False
            size = max(len(ws) // 2, 1)
            while size >= 1:
                start = 0
                while start < len(ws):
                    cand = ws[:start] + ws[start + size:]
                    if cand and ok(cand):
                        ws, progress = cand, True
                    else:
                        start += 1 if size == 1 else size
                size //= 2
            for a, b in sorted(_paren_pairs(ws), key=lambda p: p[1] - p[0]):
                cand = ws[:a] + ws[a + 1:b] + ws[b + 1:]
                if ok(cand):
                    ws, progress = cand, True
                    break
            for i, w in enumerate(ws):
                simpler = ("0" if w != "0" else None) if is_number(w) and w not in ("0", "1") else \
                          ("'a'" if w.startswith("'") and len(w) > 3 else None)
                if simpler and ok(ws[:i] + [simpler] + ws[i + 1:]):
                    ws, progress = ws[:i] + [simpler] + ws[i + 1:], True
        return join(ws)
