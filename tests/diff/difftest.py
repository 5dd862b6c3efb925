#!/usr/bin/env python3
"""Differential test: random J sentences through our engine and the reference.

    difftest.py --seconds 600 [--seed N] [--types all|boolean,integer,...]
    difftest.py --check 'sentence' ['sentence' ...]     compare one case

Cases come from jgen.py, run in batches in one session of each engine, and
what the engines print is compared line by line (an error report by its
first line). Each disagreement is reduced to a minimal case (reduce.py) and
grouped by family; disagreements that known-differences.txt explains are
counted under its families without being reduced. A crash, hang or flood
of output of our engine is a finding of its own; a case on which the
reference itself hangs is dropped.

The reference is $QUENLO_JREF (the jconsole binary), or
../shared/jref/jconsole next to the repository. Without it the run says it
was skipped and succeeds.
"""

import argparse
import datetime
import os
import re
import resource
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from engines import Engine, normalize                                   # noqa: E402
from jgen import Generator, ALL_TYPES, BASE_TYPES                      # noqa: E402
from jwords import words, is_number                                    # noqa: E402
from reduce import Reducer                                             # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def find_reference():
    env = os.environ.get("QUENLO_JREF")
    if env:
        return env if os.path.isfile(env) else None
    roots = [ROOT]
    try:
        common = subprocess.run(["git", "-C", ROOT, "rev-parse", "--path-format=absolute", "--git-common-dir"],
                                capture_output=True, text=True).stdout.strip()
        if common:
            roots.append(os.path.dirname(common))
    except OSError:
        pass
    for root in roots:
        path = os.path.normpath(os.path.join(root, "..", "shared", "jref", "jconsole"))
        if os.path.isfile(path):
            return path
    return None


class Known:
    """known-differences.txt: `family | case | reference output | our output | reason` (patterns)."""

    def __init__(self, path):
        self.rules = []
        if not os.path.exists(path):
            return
        for line in open(path, encoding="utf-8"):
            if not line.strip() or line.startswith("#"):
                continue
            family, *patterns, _reason = [f.strip() for f in line.split(" | ", 4)]
            self.rules.append((family, [re.compile(p, re.M) if p else None for p in patterns]))

    def match(self, case_text, ref_text, ours_text):
        for family, patterns in self.rules:
            if all(not p or p.search(t) for p, t in zip(patterns, (case_text, ref_text, ours_text))):
                return family
        return None


def kind(line):
    return line if line is not None and line.startswith("|") else "value" if line is not None else "nothing"


def signature(ref, ours):
    """How two outputs differ: the kinds of their first differing lines."""
    i = 0
    while i < len(ref) and i < len(ours) and ref[i] == ours[i]:
        i += 1
    return kind(ref[i] if i < len(ref) else None), kind(ours[i] if i < len(ours) else None)


def primitives(lines):
    """The words of a case that are not nouns, names or punctuation."""
    out = []
    for line in lines:
        for w in words(line):
            if is_number(w) or w.startswith("'") or w in ("(", ")", "=:", "=.") or w.startswith("NB."):
                continue
            if re.fullmatch(r"[A-Za-z][A-Za-z0-9_]*", w) and w not in ("x", "y", "u", "v", "m", "n"):
                continue
            if w not in out:
                out.append(w)
    return out


class Finding:
    def __init__(self, kind, family, lines, raw, ref_out, our_out, sig):
        self.kind, self.family, self.lines, self.raw = kind, family, lines, raw
        self.ref_out, self.our_out, self.sig = ref_out, our_out, sig
        self.prims = set(primitives(lines))
        self.count = 1


class Campaign:
    def __init__(self, ref, ours, known, reduce_budget=250):
        self.ref, self.ours, self.known = ref, ours, known
        self.reduce_budget = reduce_budget
        self.findings = []
        self.known_counts = {}
        self.cases = self.sentences = self.agreed = 0
        self.ref_stuck = self.both_stuck = 0

    # ---- one case alone, both engines ------------------------------------

    def alone(self, lines, engines=None):
        outs = {}
        for e in engines or (self.ref, self.ours):
            outs[e.name] = e.run([(0, lines)])
        return outs

    def disagreement(self, lines):
        o = self.alone(lines)
        r, u = o["ref"], o["ours"]
        if r.status not in ("ok", "desync") or u.status not in ("ok", "desync"):
            return None, r, u
        a, b = normalize(r.parts[0]), normalize(u.parts[0])
        return (signature(a, b) if a != b else None), r, u

    # ---- findings ---------------------------------------------------------

    def add(self, finding):
        for f in self.findings:
            if f.kind == finding.kind and "\n".join(f.lines) == "\n".join(finding.lines):
                f.count += 1
                return
        self.findings.append(finding)

    def duplicate(self, kind, sig, lines):
        prims = set(primitives(lines))
        for f in self.findings:
            if f.kind == kind and f.sig == sig and f.prims <= prims:
                f.count += 1
                return True
        return False

    def on_disagreement(self, lines, ref_text, our_text):
        text = "\n".join(lines)
        fam = self.known.match(text, ref_text, our_text)
        if fam:
            self.known_counts[fam] = self.known_counts.get(fam, 0) + 1
            return
        a, b = normalize(ref_text), normalize(our_text)
        sig = signature(a, b)
        if self.duplicate("diff", sig, lines):
            return
        got, _, _ = self.disagreement(lines)
        if got != sig:
            # Holds only after the cases before it in the batch: kept unreduced.
            self.add(Finding("diff", family_of(sig, lines), lines, lines, ref_text, our_text, sig))
            return
        reduced = Reducer(lambda c: self.disagreement(c)[0] == sig, self.reduce_budget).reduce(lines)
        _, r, u = self.disagreement(reduced)
        rtext = "\n".join(reduced)
        fam = self.known.match(rtext, r.parts.get(0, ""), u.parts.get(0, ""))
        if fam:
            self.known_counts[fam] = self.known_counts.get(fam, 0) + 1
            return
        self.add(Finding("diff", family_of(sig, reduced), reduced, lines, r.parts.get(0, ""), u.parts.get(0, ""), sig))

    def on_stop(self, lines, how):
        """Our engine crashed, hung or flooded on a case."""
        if self.duplicate(how, (how,), lines):
            return
        def stops(c):
            return self.ours.run([(0, c)]).status == how
        if not stops(lines):
            # A case the reference cannot finish either is no finding.
            if self.ref.run([(0, lines)]).status not in ("ok", "desync"):
                self.both_stuck += 1
                return
            self.add(Finding(how, how + " (after earlier cases)", lines, lines, "", "", (how,)))
            return
        reduced = Reducer(stops, 60 if how == "hang" else self.reduce_budget).reduce(lines)
        r = self.ref.run([(0, reduced)])
        if r.status not in ("ok", "desync"):
            self.both_stuck += 1
            return
        u = self.ours.run([(0, reduced)])
        self.add(Finding(how, how + ": " + " ".join(primitives(reduced)), reduced, lines, r.parts.get(0, ""),
                         u.parts.get(0, "") + f"\n[exit status {u.returncode}]", (how,)))

    # ---- batches ------------------------------------------------------------

    def batch(self, cases):
        pending = cases
        while pending:
            r = self.ref.run(pending)
            u = self.ours.run(pending)
            order = [i for i, _ in pending]
            stops = [order.index(x.stuck) for x in (r, u) if x.stuck is not None]
            stop = min(stops) if stops else len(pending)
            for i, lines in pending[:stop]:
                self.compare(lines, r.parts[i], u.parts[i])
            if stop == len(pending):
                return
            i, lines = pending[stop]
            self.count(lines)
            our_stop = u.stuck == i and u.status in ("crash", "hang", "flood")
            ref_stop = r.stuck == i and r.status in ("crash", "hang", "flood")
            if our_stop and ref_stop:
                self.both_stuck += 1
            elif our_stop:
                self.on_stop(lines, u.status)
            elif ref_stop:
                self.ref_stuck += 1
            elif normalize(r.parts[i]) != normalize(u.parts[i]):
                self.on_disagreement(lines, r.parts[i], u.parts[i])
            pending = pending[stop + 1:]

    def count(self, lines):
        self.cases += 1
        self.sentences += sum(1 for line in lines if line != ")")

    def compare(self, lines, ref_text, our_text):
        self.count(lines)
        if normalize(ref_text) == normalize(our_text):
            self.agreed += 1
        else:
            self.on_disagreement(lines, ref_text, our_text)


def family_of(sig, lines):
    ref_kind, our_kind = sig
    return f"{ref_kind} / ours {our_kind}: " + " ".join(primitives(lines[-1:]))


def cpu_seconds():
    s, c = resource.getrusage(resource.RUSAGE_SELF), resource.getrusage(resource.RUSAGE_CHILDREN)
    return s.ru_utime + s.ru_stime + c.ru_utime + c.ru_stime


def indent(text):
    return "".join("    " + line + "\n" for line in text.rstrip("\n").split("\n")) if text.strip() else "    (nothing)\n"


def write_report(path, camp, seconds_cpu, args):
    with open(path, "w", encoding="utf-8") as f:
        f.write(f"seed {args.seed}, {camp.cases} cases, {camp.sentences} sentences, CPU {seconds_cpu:.0f} s\n\n")
        for fnd in sorted(camp.findings, key=lambda x: (x.kind, x.family)):
            f.write(f"== {fnd.kind}: {fnd.family}  (seen {fnd.count} times)\n")
            f.write(indent("\n".join(fnd.lines)))
            f.write("  reference:\n" + indent(fnd.ref_out))
            f.write("  ours:\n" + indent(fnd.our_out))
            if fnd.raw != fnd.lines:
                f.write("  found as:\n" + indent("\n".join(fnd.raw)))
            f.write("\n")
        if camp.known_counts:
            f.write("known differences:\n")
            for fam, n in sorted(camp.known_counts.items()):
                f.write(f"    {fam}: {n}\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seconds", type=float, default=60, help="wall-clock time to generate cases for")
    ap.add_argument("--seed", type=int, default=None, help="first seed (default: from the clock)")
    ap.add_argument("--types", default=os.environ.get("QUENLO_DIFF_TYPES", "base"),
                    help="noun types: base, all, or a comma list of " + ",".join(ALL_TYPES))
    ap.add_argument("--ours", default=os.path.join(ROOT, "build", "bin", "jbatch"))
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "difftest"))
    ap.add_argument("--batch", type=int, default=40, help="cases per engine session")
    ap.add_argument("--cpu-limit", type=float, default=3.0, help="CPU seconds one case may take")
    ap.add_argument("--memory-mb", type=int, default=2048, help="address space of each engine")
    ap.add_argument("--log", help="append a line for this campaign to this file")
    ap.add_argument("--check", nargs="+", help="run these lines as one case in both engines and compare")
    args = ap.parse_args()

    jref = find_reference()
    if not jref:
        print("difftest skipped: no reference engine (set QUENLO_JREF or put it at ../shared/jref/jconsole)")
        return 0
    if not os.access(args.ours, os.X_OK):
        print(f"difftest: no engine at {args.ours}; build it first", file=sys.stderr)
        return 2
    ref = Engine("ref", [jref, "-jprofile"], args.cpu_limit, memory_mb=args.memory_mb)
    ours = Engine("ours", [args.ours, "-jprofile"], args.cpu_limit, memory_mb=args.memory_mb)
    known = Known(os.path.join(HERE, "known-differences.txt"))
    camp = Campaign(ref, ours, known)

    if args.check:
        o = camp.alone(args.check)
        for name in ("ref", "ours"):
            print(f"--- {name} ({o[name].status}):")
            print("\n".join(normalize(o[name].parts.get(0, ""))))
        same = normalize(o["ref"].parts.get(0, "")) == normalize(o["ours"].parts.get(0, ""))
        print("agree" if same else "DISAGREE")
        return 0 if same else 1

    types = ALL_TYPES if args.types == "all" else BASE_TYPES if args.types == "base" else args.types.split(",")
    seed = args.seed if args.seed is not None else int(time.time())
    args.seed = seed
    gen = Generator(seed, types)
    os.makedirs(args.out, exist_ok=True)
    report = os.path.join(args.out, f"findings-{seed}.txt")
    start = time.monotonic()
    next_index = 0
    while time.monotonic() - start < args.seconds:
        cases = [(next_index + k, gen.case()) for k in range(args.batch)]
        next_index += args.batch
        camp.batch(cases)
        write_report(report, camp, cpu_seconds(), args)
    cpu = cpu_seconds()
    write_report(report, camp, cpu, args)

    kinds = {}
    for f in camp.findings:
        kinds.setdefault(f.kind, []).append(f)
    print(f"difftest: seed {seed}, types {','.join(types)}: {camp.cases} cases, {camp.sentences} sentences, "
          f"CPU {cpu:.0f} s, wall {time.monotonic() - start:.0f} s")
    print(f"  agreed {camp.agreed}; known differences {sum(camp.known_counts.values())}; "
          f"reference stuck {camp.ref_stuck}; both stuck {camp.both_stuck}")
    for k in ("crash", "hang", "flood", "diff"):
        fs = kinds.get(k, [])
        print(f"  {k}: {len(fs)} reduced findings ({sum(f.count for f in fs)} cases)")
        for f in fs:
            print(f"    {f.family}  [{f.count}]  {' / '.join(f.lines)[:150]}")
    for fam, n in sorted(camp.known_counts.items()):
        print(f"  known: {fam}: {n}")
    print(f"  report: {report}")
    if args.log:
        commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], capture_output=True,
                                text=True).stdout.strip()
        with open(args.log, "a", encoding="utf-8") as f:
            f.write(f"| {datetime.datetime.utcnow():%Y-%m-%d %H:%M} | difftest | {commit} | seed {seed}, {args.types} | "
                    f"{cpu:.0f} | {camp.sentences} | {sum(camp.known_counts.values())} known; "
                    f"{len(camp.findings)} reduced ({', '.join(f'{len(v)} {k}' for k, v in kinds.items())}) |\n")
    return 1 if kinds.get("crash") or kinds.get("hang") else 0


if __name__ == "__main__":
    sys.exit(main())
