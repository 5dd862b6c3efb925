"""Running a J engine on a batch of cases, guarded by limits.

Each case's lines are followed by a marker sentence that prints a line of
its own, so the output splits back into one part per case. The engine
reads its input from a file; a case that uses more CPU time than allowed,
or prints too much, has its engine killed, and the run reports which case
it was stuck in. Both engines flush after every sentence, so the markers
seen so far tell how far the run got.
"""

import os
import re
import resource
import signal
import subprocess
import tempfile
import threading
import time

MARK = "~~case {}~~"
_MARK = re.compile(r"^~~case (\d+)~~$")

# J's error messages (`9!:8 ''`), by which an error report's first line is known.
ERRORS = ["attention interrupt", "break", "domain error", "ill-formed name", "ill-formed number", "index error",
          "interface error", "input interrupt", "length error", "limit error", "nonce error", "assertion failure",
          "open quote", "rank error", "spelling error", "stack error", "stop", "syntax error", "system error",
          "value error", "out of memory", "control error", "file access error", "file name error",
          "file number error", "time limit", "security violation", "non-unique sparse elements", "locale error",
          "read-only data", "allocation error", "NaN error", "noun result was required", "uncaught throw.",
          "fold limit", "valence error", "would deadlock", "fixed-precision overflow", "Z: throw", "no result",
          "untimely request"]
_HEADER = re.compile(r"^\|(" + "|".join(re.escape(e) for e in sorted(ERRORS, key=len, reverse=True)) +
                     r")($|:|,| in | \()")


def normalize(text):
    """What an engine printed, as lines, each error report reduced to `|message`."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    out = []
    in_error = False
    for line in lines:
        m = _HEADER.match(line)
        if m:
            out.append("|" + m.group(1))
            in_error = True
        elif in_error and (line.startswith("|") or line == "Press ENTER to inspect"):
            continue
        else:
            in_error = False
            out.append(line)
    return out


class Run:
    """One engine's run over a batch: parts[i] is case i's output (raw text)."""

    def __init__(self):
        self.parts = {}
        self.status = "ok"      # ok, crash, hang, flood, desync
        self.stuck = None       # the case the engine stopped in
        self.returncode = 0
        self.cpu = 0.0


def _cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


class Engine:
    def __init__(self, name, argv, cpu_limit=3.0, wall_limit=120.0, memory_mb=2048, output_limit=4 << 20):
        self.name = name
        self.argv = argv
        self.cpu_limit = cpu_limit
        self.wall_limit = wall_limit
        self.memory = memory_mb << 20
        self.output_limit = output_limit

    def _limits(self):
        """The limits apply to this process and so to every engine it starts; without a
        preexec function the engines start by vfork, which costs far less."""
        for which, value in ((resource.RLIMIT_AS, self.memory), (resource.RLIMIT_CORE, 0)):
            soft, hard = resource.getrlimit(which)
            if soft == resource.RLIM_INFINITY or soft > value:
                resource.setrlimit(which, (value, hard))

    def run(self, cases):
        """cases: list of (index, lines). Runs them in one session."""
        script = []
        for i, lines in cases:
            script.extend(lines)
            script.append("'" + MARK.format(i) + "'")
        run = Run()
        with tempfile.TemporaryFile() as f:
            f.write(("\n".join(script) + "\n").encode())
            f.seek(0)
            self._limits()
            p = subprocess.Popen(self.argv, stdin=f, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 start_new_session=True)
        chunks, size = [], [0]
        marks = [0]     # markers seen so far, counted by the reader

        def reader():
            tail = b""
            for block in iter(lambda: p.stdout.read1(65536), b""):
                chunks.append(block)
                size[0] += len(block)
                tail = (tail + block)[-4096:]
                marks[0] += block.count(b"~~\n")

        t = threading.Thread(target=reader, daemon=True)
        t.start()
        start = time.monotonic()
        seen, cpu_at_mark, cpu = -1, 0.0, 0.0
        pause = 0.001
        while p.poll() is None:
            time.sleep(pause)
            pause = min(pause * 2, 0.02)
            now_cpu = _cpu_seconds(p.pid)
            if now_cpu is not None:
                cpu = now_cpu
            if marks[0] != seen:
                seen, cpu_at_mark, wall_at_mark = marks[0], cpu, time.monotonic()
            if cpu - cpu_at_mark > self.cpu_limit or time.monotonic() - max(start, wall_at_mark) > self.wall_limit:
                run.status = "hang"
            elif size[0] > self.output_limit:
                run.status = "flood"
            if run.status != "ok":
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
                break
        t.join(5)
        run.cpu = cpu
        run.returncode = p.returncode
        text = b"".join(chunks).decode("utf-8", "replace")
        self._split(text, cases, run)
        if run.status == "ok" and run.stuck is not None:
            # Stopped early: killed by a signal or failed, or a case ate the markers.
            run.status = "crash" if p.returncode != 0 else "desync"
        return run

    @staticmethod
    def _split(text, cases, run):
        """Splits the output at the markers; the first case without one is where the run stopped."""
        part = []
        for line in text.split("\n"):
            m = _MARK.match(line)
            if m:
                run.parts[int(m.group(1))] = "".join(x + "\n" for x in part)
                part = []
            else:
                part.append(line)
        for i, _ in cases:
            if i not in run.parts:
                run.stuck = i
                # What the stopped case printed before it stopped.
                run.parts[i] = "\n".join(part).rstrip("\n") + ("\n" if "".join(part) else "")
                break
