"""Random well-formed J sentences, seeded and reproducible.

Generator(seed).case() gives a case: a few lines that run in order in one
session. A case assigns every name it uses before using it (except the
names that are meant to give value error), so cases can run one after
another in one session, or alone.

The noun types are a table (ATOMS): each type makes atoms and lists of its
own. BASE_TYPES are on by default; MORE_TYPES (extended, rational, wide
text) are switched on with types=ALL_TYPES or by name.

Sizes are kept small: numbers that become shapes, counts or powers are
drawn from small ranges, so random sentences stay cheap in both engines.
"""

import random

from jwords import words, join, open_definitions, reads_following_lines

BASE_TYPES = ["boolean", "integer", "float", "complex", "character", "boxed"]
MORE_TYPES = ["extended", "rational", "wide"]
ALL_TYPES = BASE_TYPES + MORE_TYPES


def _int_atom(r):
    if r.random() < 0.9:
        n = r.randint(-3, 9)
    else:
        n = r.choice([10, 17, 100, 255, 1000, 65536, 2147483647, 9223372036854775807, -9223372036854775807])
    s = str(n).replace("-", "_")
    if r.random() < 0.03:
        s = r.choice(["2b101", "16bff", "8b17", "_2b11"])
    return s


def _float_atom(r):
    return r.choice(["0.5", "2.5", "_1.5", "3.25", "0.1", "1e3", "1.5e_2", "_", "__", "1e10", "_0.25",
                     "1p1", "1x1", "2.0", "1e_300", "6.02e23", "7.125"])


def _complex_atom(r):
    return r.choice(["1j2", "0j1", "_2j0.5", "3j_4", "1ad90", "2ar1", "0.5j0.5", "_1j_1", "2j0", "1j1"])


def _extended_atom(r):
    return r.choice(["3x", "_7x", "0x", "1x", "12345678901234567890x", "2x", "10x", "_1x", "100x"])


def _rational_atom(r):
    return r.choice(["1r3", "_2r5", "3r1", "1r2", "5r4", "0r1", "_1r7", "22r7", "1r1000"])


_CHARS = "abcdefxyzABZ019 .,;:+-*()[]{}|'\"#"


def _char_list(r, n):
    return "'" + "".join(r.choice(_CHARS) for _ in range(n)).replace("'", "''") + "'"


_WIDE = ["945", "946", "8364", "228", "20013", "955", "97", "1488", "12354"]


def _wide_list(r, n):
    if r.random() < 0.3:
        return "'" + "".join(r.choice(["é", "α", "β", "€", "中", "a", "ü"]) for _ in range(max(n, 1))) + "'"
    codes = " ".join(r.choice(_WIDE) for _ in range(max(n, 1)))
    return "(u: " + codes + ")" if n != 0 else "(u: '')"


# Numeric types: atoms joined by blanks make a list.
ATOMS = {
    "boolean": lambda r: r.choice("01"),
    "integer": _int_atom,
    "float": _float_atom,
    "complex": _complex_atom,
    "extended": _extended_atom,
    "rational": _rational_atom,
}
NUMERIC = set(ATOMS)


class Names:
    """The names a case has assigned so far, by part of speech."""

    def __init__(self):
        self.noun, self.verb, self.adverb, self.conj = [], [], [], []


# Every primitive verb of J; the second list gets fewer draws.
VERBS = ("= < <. <: > >. >: + +. +: * *. *: - -. -: % %. %: ^ ^. $ ~. ~: | |. |: , ,. ,: ; ;: # #. #: ! "
         "/: \\: [ ] { {. {: {:: }. }: \". \": e. E. i. i: I. j. L. o. p. p: q: r. u: x: A. C. _: 0: 1: 2: _1:").split()
RARE_VERBS = "? ?. $. p.. [: $: 9: _9: Z: s: T. u. v. 128!:3 3!:0 5!:5 4!:0 9!:8".split()
ADVERBS = ["/", "\\", "\\.", "/.", "~", "}", "f.", "M.", "b."]
CONJ_VV = ["@", "@:", "&", "&:", "&.", "&.:", "::", ":.", "^:", ".", "`", "F.", "F..", "F.:", "F:", "F:.", "F::",
           ":", "@", "@:", "&", "&.", "^:"]
CONJ_VN = ['"', '"', '"', "^:", "!.", ";.", "L:", "S:", "&", "@."]
RARE_CONJ = ["[.", "].", "H.", "d.", "D.", "t.", "D:", "..", ".:"]
RANKS = ["0", "1", "2", "_", "_1", "0 1", "1 0", "_ 0", "2 1 0", "_2"]
# Verbs whose left argument (or right, for i. and $) is an index, count or shape.
INDEX_LEFT = set("{ {. }. |. # $ |: A. C. ;: #: ! o. u: x: p: q: e.".split()) | {"{::"}
INDEX_RIGHT = set("i. $ ? ?. i: I. A. C. j. r. #: !".split())


class Generator:
    def __init__(self, seed, types=None, depth=2):
        self.r = random.Random(seed)
        self.types = list(types or BASE_TYPES)
        self.max_depth = depth

    # ---- nouns ----------------------------------------------------------

    def small(self, lo=0, hi=4):
        return str(self.r.randint(lo, hi)).replace("-", "_")

    def shape(self, rank=None):
        r = self.r
        rank = rank if rank is not None else r.choice([1, 1, 1, 2, 2, 3])
        dims = [str(r.choice([0, 1, 2, 2, 3, 3, 4])) if r.random() < 0.9 else "0" for _ in range(rank)]
        return " ".join(dims)

    def index_noun(self):
        r = self.r
        k = r.random()
        if k < 0.5:
            return self.small(-2, 5)
        if k < 0.85:
            return " ".join(self.small(-2, 5) for _ in range(r.randint(1, 4)))
        return r.choice(["i.0", "(<1 0)", "(<<1)", "(<0;1)", "(1;0)", "''", "_", "2.5", "(2 2$1 0 0 1)"])

    def literal(self, typ, n):
        """A list of n atoms of a type, as J reads it (n=None: an atom)."""
        r = self.r
        if typ == "character":
            if n is None:
                return _char_list(r, 1)
            return _char_list(r, n)
        if typ == "wide":
            return _wide_list(r, 1 if n is None else n)
        if typ == "boxed":
            if n is None:
                return "(<" + self.noun(0) + ")"
            if n == 0:
                return "(0$a:)"
            parts = [self.noun(0, simple=True) for _ in range(n)]
            return "(" + " ; ".join(parts) + ")" if n > 1 else "(,<" + parts[0] + ")"
        if n is None:
            return ATOMS[typ](r)
        if n == 0:
            return "(0$" + ATOMS[typ](r) + ")"
        if n == 1:
            return "(," + ATOMS[typ](r) + ")"
        # Lists mix in atoms of a lower type now and then: promotion.
        mix = [t for t in ("boolean", "integer") if t in self.types]
        return " ".join(ATOMS[typ if not mix or r.random() < 0.8 else r.choice(mix)](r) for _ in range(n))

    def plain_noun(self):
        """A noun written out: atom, list, empty or a reshaped table."""
        r = self.r
        typ = r.choice(self.types)
        k = r.random()
        if k < 0.3:
            return self.literal(typ, None)
        if k < 0.6:
            return self.literal(typ, r.randint(2, 5))
        if k < 0.7:
            return self.literal(typ, r.choice([0, 1]))
        if k < 0.8:
            return "(" + r.choice(["i.", "i. -"]) + " " + self.shape() + ")"
        if k < 0.95:
            return "(" + self.shape(r.choice([2, 2, 3])) + " $ " + self.literal(typ, r.randint(1, 6)) + ")"
        return r.choice(["a:", "''", "(i.0)", "(0 3$0)", "(3 0$'')", "(<'')", "(2 0 2$1)", "(65 66 67{a.)",
                         "(i.2 3 4)", "(<<i.2)", "(;:'ab cd e')", "_", "(1 2;'ab')"])

    def noun(self, depth, simple=False):
        """A noun phrase. simple: a single word or a parenthesised phrase."""
        r = self.r
        if self.names.noun and r.random() < 0.15:
            return r.choice(self.names.noun)
        if depth <= 0 or r.random() < 0.7:
            n = self.plain_noun()
            return n if not simple or len(words(n)) == 1 or n.startswith("(") else "(" + n + ")"
        phrase = self.apply(depth - 1)
        return "(" + phrase + ")"

    # ---- verbs ----------------------------------------------------------

    def primitive(self):
        r = self.r
        if self.names.verb and r.random() < 0.1:
            return r.choice(self.names.verb)
        if r.random() < 0.04:
            return r.choice(RARE_VERBS)
        return r.choice(VERBS)

    def verb(self, depth):
        """A verb phrase that can stand anywhere a verb can: one word or parenthesised."""
        r = self.r
        if depth <= 0 or r.random() < 0.5:
            return self.primitive()
        k = r.random()
        if k < 0.25:
            a = self.adverb()
            if a == "b.":
                v = self.small(0, 31) + " b."
            elif a == "}" and r.random() < 0.6:
                v = self.index_noun() + " }"
            else:
                v = self.verb(depth - 1) + " " + a
        elif k < 0.45:
            v = self.verb(depth - 1) + " " + r.choice(CONJ_VV) + " " + self.verb(depth - 1)
        elif k < 0.62:
            c = r.choice(CONJ_VN) if r.random() < 0.97 else r.choice(RARE_CONJ)
            v = self.verb(depth - 1) + " " + c + " " + self.conj_noun(c)
        elif k < 0.67:
            v = self.noun(0, simple=True) + " & " + self.verb(depth - 1)
        elif k < 0.82:
            v = self.train(depth - 1)
        elif k < 0.92:
            v = self.explicit_verb(depth - 1)
        elif k < 0.96:
            v = self.gerund_verb(depth - 1)
        else:
            v = self.verb(depth - 1) + " : " + self.verb(depth - 1)
        return "(" + v + ")"

    def adverb(self):
        r = self.r
        if self.names.adverb and r.random() < 0.2:
            return r.choice(self.names.adverb)
        return r.choice(ADVERBS)

    def conj_noun(self, c):
        r = self.r
        if c == '"':
            return r.choice(RANKS) if r.random() < 0.9 else "(" + self.noun(1) + ")"
        if c == "^:":
            return r.choice(["0", "1", "2", "3", "_1", "_", "0 1 2", "(<2)", "a:", "_2"])
        if c == "!.":
            return r.choice(["0", "1e_10", "''", "' '", "_", "0.5", "99"])
        if c == ";.":
            return r.choice(["0", "1", "_1", "2", "_2", "3", "_3", "(2 2)", "(,: 2 1)"])
        if c in ("L:", "S:"):
            return r.choice(["0", "1", "_1", "_", "(0 1)"])
        if c == "t.":
            return "''"
        return self.noun(1, simple=True)

    def train(self, depth):
        r = self.r
        n = r.choice([2, 3, 3, 3, 4, 5])
        tines = [self.verb(depth) for _ in range(n)]
        if n % 2 == 1 and r.random() < 0.2:
            tines[0] = self.noun(0, simple=True)
        if n % 2 == 1 and r.random() < 0.15:
            tines[0] = "[:"
        return " ".join(tines)

    def gerund_verb(self, depth):
        r = self.r
        g = " ` ".join(self.verb(depth) for _ in range(r.randint(2, 3)))
        k = r.random()
        if k < 0.5:
            return "(" + g + ") @. " + r.choice(["0", "1", "(0 1)", "_1", "2", "(<0)"])
        if k < 0.8:
            return "(" + g + ") @. " + self.verb(depth)
        return "(" + g + ") `: " + r.choice(["0", "3", "6"])

    # ---- explicit and direct definitions -------------------------------

    def body_noun(self, depth, dyad):
        """A noun phrase inside a definition: uses y, x and the locals."""
        r = self.r
        pool = ["y"] + (["x"] if dyad else []) + self.locals
        k = r.random()
        if k < 0.4:
            return r.choice(pool)
        if k < 0.8 and depth > 0:
            v = self.verb(depth - 1)
            if r.random() < 0.5:
                return v + " " + r.choice(pool)
            return "(" + r.choice(pool) + ") " + v + " " + self.body_noun(depth - 1, dyad)
        return self.noun(0, simple=True)

    def test_noun(self, dyad):
        r = self.r
        return r.choice(["y", "0 < # y", "1", "0", "y -: y", "(#y) > 2", "'' -: y", "+/ , y", "0 = {. , y",
                         "y" if not dyad else "x < y", "i.0", "a:"])

    def statements(self, depth, dyad, in_loop=False):
        r = self.r
        out = []
        for _ in range(r.randint(1, 2)):
            k = r.random()
            if k < 0.35 or depth <= 0:
                name = r.choice(["t", "u1", "k"])
                out.append(name + " =. " + self.body_noun(depth, dyad))
                if name not in self.locals:
                    self.locals.append(name)
            elif k < 0.5:
                inner = self.statements(depth - 1, dyad, in_loop)
                other = self.statements(depth - 1, dyad, in_loop)
                form = r.random()
                if form < 0.5:
                    out.append("if. " + self.test_noun(dyad) + " do. " + inner + " else. " + other + " end.")
                elif form < 0.8:
                    out.append("if. " + self.test_noun(dyad) + " do. " + inner + " end.")
                else:
                    out.append("if. " + self.test_noun(dyad) + " do. " + inner + " elseif. " +
                               self.test_noun(dyad) + " do. " + other + " end.")
            elif k < 0.6:
                var = r.choice(["for_e.", "for."])
                body = self.statements(depth - 1, dyad, True)
                out.append("r0 =. 0 " + var + " " + r.choice(["i. 3", "y", "1 2", "i.0", "'ab'", "<'c'"]) +
                           " do. " + body + " r0 =. r0 + 1 end.")
                self.locals.append("r0")
            elif k < 0.67:
                out.append("w0 =. 0 while. w0 < " + self.small(0, 3) + " do. " + self.statements(depth - 1, dyad, True)
                           + " w0 =. w0 + 1 end.")
                self.locals.append("w0")
            elif k < 0.74:
                out.append("select. " + r.choice(["y", "{. , y", "# y", "0", "'a'"]) + " case. 0 do. " +
                           self.statements(depth - 1, dyad, in_loop) + r.choice([" fcase. 1;2 do. ", " case. 1;2 do. "]) +
                           self.statements(depth - 1, dyad, in_loop) + " case. do. " +
                           self.statements(depth - 1, dyad, in_loop) + " end.")
            elif k < 0.82:
                out.append("try. " + self.statements(depth - 1, dyad, in_loop) + " catch. " +
                           self.statements(depth - 1, dyad, in_loop) + " end.")
            elif k < 0.86:
                out.append(r.choice(["return.", "assert. " + self.test_noun(dyad), "throw.",
                                     "break." if in_loop else "continue." if in_loop else "return."]))
            elif k < 0.9:
                out.append("try. throw. catcht. " + self.body_noun(0, dyad) + " end.")
            else:
                out.append(self.body_noun(depth, dyad))
        return " ".join(out)

    def explicit_body(self, depth, dyad):
        self.locals = []
        return self.statements(depth, dyad) + " " + self.body_noun(depth, dyad)

    def explicit_verb(self, depth):
        r = self.r
        dyad = r.random() < 0.4
        body = self.explicit_body(min(depth, 1), dyad)
        k = r.random()
        if k < 0.5:
            return "{{ " + body + " }}"
        if k < 0.8:
            return ("4" if dyad else "3") + " : " + "'" + body.replace("'", "''") + "'"
        if k < 0.9:
            return ("13 : '" + self.r.choice(["y + 1", "x , y", "+/ y", "y {~ x", "(#y) $ x", "-: y", "x * y - 1",
                                              "|. y", "y # x", "<\"0 y"]) + "'")
        return "3 : '" + body.replace("'", "''") + "' : (4 : 'x , y')"

    # ---- sentences ------------------------------------------------------

    def apply(self, depth):
        """A sentence that computes a noun."""
        r = self.r
        v = self.verb(depth)
        k = r.random()
        if k < 0.45:
            y = self.noun(depth - 1)
            if v in INDEX_RIGHT and r.random() < 0.6:
                y = self.index_noun()
            return v + " " + y
        x = self.noun(depth - 1, simple=True)
        if v in INDEX_LEFT and r.random() < 0.6:
            x = self.index_noun()
            x = x if len(words(x)) == 1 or x.startswith("(") else "(" + x + ")"
        return x + " " + v + " " + self.noun(depth - 1)

    def assignment(self):
        r = self.r
        k = r.random()
        copula = r.choice(["=:", "=:", "=."])
        if k < 0.5:
            name = r.choice(["a", "b", "n1", "data"])
            line = name + " " + copula + " " + self.noun(self.max_depth - 1)
            self.names.noun.append(name)
        elif k < 0.8:
            name = r.choice(["f", "g", "vb"])
            line = name + " " + copula + " " + self.verb(self.max_depth)
            self.names.verb.append(name)
        elif k < 0.88:
            name = r.choice(["adv", "av"])
            line = name + " " + copula + " " + r.choice(["/", "~", "\\", "/.", "{{ u/ y }}", "{{ u~ y }}", "(@:+:)",
                                                           "{{ u y }}"])
            self.names.adverb.append(name)
        elif k < 0.94:
            line = "'p q' " + copula + " " + r.choice(["1 2", "'ab'", "1;'cd'", "i.2 3", "<'z'", "3"])
            self.names.noun.extend(["p", "q"])
        else:
            line = "(" + r.choice(["'a'", "<'a'", "'a b'", ";:'a b'"]) + ") " + copula + " " + r.choice(["5", "1 2", "'xy'", "<3"])
            self.names.noun.append("a")
        return line

    def multiline_definition(self):
        r = self.r
        dyad = r.random() < 0.4
        self.locals = []
        lines = [("f =: " + ("4" if dyad else "3") + " : 0")]
        for _ in range(r.randint(1, 3)):
            lines.append(self.statements(1, dyad))
        lines.append(self.body_noun(1, dyad))
        lines.append(")")
        self.names.verb.append("f")
        return lines

    def error_mutation(self, line):
        """Breaks a sentence: a word dropped, doubled, swapped, or a stray word."""
        r = self.r
        ws = words(line)
        if not ws:
            return line
        i = r.randrange(len(ws))
        k = r.random()
        if k < 0.3:
            del ws[i]
        elif k < 0.45:
            ws.insert(i, ws[i])
        elif k < 0.6 and len(ws) > 1:
            j = r.randrange(len(ws))
            ws[i], ws[j] = ws[j], ws[i]
        else:
            ws.insert(i, r.choice(["(", ")", "=:", "undefinedname", "1..2", "2b", "'open", "+", "/", "@", "x", "y",
                                   "_ _.", "if.", "1e", "0:", "a.", "NB.", "$:"]))
        return join(ws)

    def sentence(self):
        r = self.r
        k = r.random()
        if k < 0.75:
            return self.apply(self.max_depth)
        if k < 0.82:
            return self.verb(self.max_depth)
        if k < 0.86:
            return self.verb(1) + " " + r.choice(["b. 0", "b. _1", "f."])
        if k < 0.93:
            if r.random() < 0.6:
                return self.verb(1) + " " + r.choice(["{{ u/ y }}", "{{ u~ y }}", "{{ u\\ y }}"]) + " " + self.noun(1)
            return self.verb(1) + " {{ u@v y }} " + self.verb(1) + " " + self.noun(1)
        return r.choice(["3!:0 ", "$ ", "# ", "\": ", "5!:5 <'f' [ f =: "]) + (
            self.noun(self.max_depth) if r.random() < 0.8 else self.verb(1))

    def case(self):
        """A few lines: assignments, then sentences that may use the names."""
        r = self.r
        self.names = Names()
        self.locals = []
        while True:
            lines = []
            for _ in range(r.choice([0, 0, 1, 1, 2])):
                lines.append(self.assignment())
            if r.random() < 0.05:
                lines.extend(self.multiline_definition())
                lines.append("f " + self.noun(1))
            for _ in range(r.choice([1, 1, 1, 2])):
                lines.append(self.sentence())
            if r.random() < 0.08:
                i = r.randrange(len(lines))
                if lines[i] != ")" and not lines[i].endswith(": 0"):
                    lines[i] = self.error_mutation(lines[i])
            if self.well_formed(lines):
                return lines
            self.names = Names()

    @staticmethod
    def well_formed(lines):
        """Lines that keep the session in step: no open {{ and no stray m : 0."""
        depth = 0
        in_def = False
        for line in lines:
            if in_def:
                in_def = line != ")"
                continue
            depth += open_definitions(line)
            if depth < 0:
                return False
            if reads_following_lines(line):
                if not line.endswith(": 0"):
                    return False
                in_def = True
        return depth == 0 and not in_def


def cases(seed, count, types=None):
    g = Generator(seed, types)
    return [g.case() for _ in range(count)]


if __name__ == "__main__":
    import sys
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    for c in cases(seed, count, ALL_TYPES if "--all-types" in sys.argv else None):
        print("\n".join(c))
        print("NB. ----")
