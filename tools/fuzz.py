#!/usr/bin/env python3
"""Protocol fuzzer: drives the engine with generated traffic and checks that it
neither crashes, hangs, leaves a search request unanswered nor reports a
sanitizer error.

    tools/fuzz.py [--engine BINARY] [--seed N] [--commands N | --seconds S]
    tools/fuzz.py --replay FILE      # feed a saved input again, then END

The traffic: valid commands with corrupted arguments, board changes, INFO keys,
YXNBEST, YXSTOP, SWAP2BOARD and database commands (files in a scratch folder)
sent during and between searches, truncated BOARD / YXBLOCK blocks, binary
garbage, very long lines. A campaign is a series of engine sessions; each ends
with END or with the input ending, sometimes in the middle of a block, and must
exit with status 0.

Each step sends a few commands, then a barrier: YXSTOP and an unknown command
with a fresh token, repeated until the engine, idle, answers "UNKNOWN <token>". A step that starts with a
well-formed search request ("tracked") must see the search answered (a move,
stones or SWAP) or refused (an ERROR line) before the barrier.
No output for --watchdog seconds while waiting is a hang.

On a failure the exact bytes sent to the failing session are saved and the
command to replay them is printed. Uses the Python standard library only.
"""

import argparse
import os
import queue
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_ENGINE = os.path.join(ROOT, "build", "sanitize", "pbrain-tavlik")
SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:",
                   "ThreadSanitizer")
ANSWER = re.compile(r"^(\d+,\d+)( \d+,\d+)*$|^SWAP$")
SESSION_COMMANDS = 2000  # commands per engine session before it is ended

INFO_KEYS = ["TIMEOUT_MATCH", "TIMEOUT_TURN", "TIME_LEFT", "TIME_INCREMENT", "GAME_TYPE", "RULE", "FOLDER",
             "MAX_MEMORY", "PARAMS", "MATCH_MODE", "GUI_MODE", "MAX_DEPTH", "MAX_NODE", "HASH_SIZE",
             "CAUTION_FACTOR", "THREAD_NUM", "SHOW_DETAIL", "USEDATABASE", "NO_SUCH_KEY"]
# Limits that keep searches short; restored before every tracked step.
SANE_LIMITS = ["INFO TIMEOUT_TURN 60", "INFO TIMEOUT_MATCH 0", "INFO MAX_NODE 4000", "INFO MAX_DEPTH 6",
               "INFO THREAD_NUM 1", "INFO HASH_SIZE 1024"]


class Failure(Exception):
    pass


class Generator:
    """Commands as lists of lines (bytes, without the line feed)."""

    def __init__(self, rng):
        self.rng = rng
        self.size = 15

    def number(self):
        r = self.rng
        return r.choice([str(r.randrange(self.size)), str(r.randrange(-3, 40)), "-1", "0", "999999999999",
                         "2147483648", "-2147483649", "18446744073709551616", "1e3", "0x10", "", " ", "abc",
                         "7.5", "+3", str(r.randrange(1 << 31))])

    def coord(self, good=True):
        r = self.rng
        if good or r.random() < 0.5:
            return "%d,%d" % (r.randrange(self.size), r.randrange(self.size))
        return r.choice(["%s,%s" % (self.number(), self.number()), self.number(), "%s,%s,%s" %
                         (self.number(), self.number(), self.number()), ",", "7,,7", "7 7", "7;7"])

    def stones(self, count, who=True, good=True):
        """`count` lines of distinct stones (when good), colours alternating."""
        r = self.rng
        taken, lines = set(), []
        while len(lines) < count:
            x, y = r.randrange(self.size), r.randrange(self.size)
            if (x, y) in taken and good:
                continue
            taken.add((x, y))
            line = "%d,%d" % (x, y) + (",%d" % (1 + len(lines) % 2) if who else "")
            if not good and r.random() < 0.2:
                line = self.coord(False) + (",%s" % self.number() if who else "")
            lines.append(line)
        return lines

    def garbage(self):
        r = self.rng
        kind = r.randrange(4)
        if kind == 0:
            return bytes(r.randrange(256) for _ in range(r.randrange(1, 200))).replace(b"\n", b"")
        if kind == 1:
            return (r.choice(["BOARD", "INFO TIMEOUT_TURN ", "TURN ", "A", "7,7,"]) * r.randrange(1, 40000)).encode()
        if kind == 2:
            return b"\r\t \x00\x7f" * r.randrange(1, 50)
        return ("\u00e9\u4e2d\U0001f600" * r.randrange(1, 30)).encode()

    def search_request(self, good=True):
        """A command that asks for a move."""
        r = self.rng
        kind = r.choice(["BEGIN", "TURN", "BOARD", "YXNBEST", "SWAP2BOARD", "TURNFULL"])
        if kind == "BEGIN":
            return ["BEGIN"]
        if kind in ("TURN", "TURNFULL"):
            return ["TURN " + self.coord(good)]
        if kind == "BOARD":
            return ["BOARD"] + self.stones(r.randrange(0, 12), True, good) + ["DONE"]
        if kind == "YXNBEST":
            return ["YXNBEST " + (str(r.randrange(1, 4)) if good else self.number())]
        return ["SWAP2BOARD"] + self.stones(r.choice([0, 3, 5]), False, good) + ["DONE"]

    def command(self):
        r = self.rng
        k = r.randrange(30)
        if k < 5:
            return self.search_request(r.random() < 0.6)
        if k < 8:
            key = r.choice(INFO_KEYS)
            if key in ("HASH_SIZE", "MAX_MEMORY"):  # never a table this shared machine could really give
                value = r.choice(["0", "-1", "1", "256", "1024", "65536", "1099511627776000", "9223372036854775807",
                                  "-9223372036854775808", "abc", ""])
            else:
                value = self.number()
            return ["INFO %s %s" % (key, value)]
        if k == 8:
            size = r.choice(["15", "20", "5", "4", "21", "0", "-1", self.number()])
            if size.isdigit() and 5 <= int(size) <= 20:
                self.size = int(size)
            return [r.choice(["START ", "WSTART "]) + size]
        if k == 9:
            return ["RECTSTART %s,%s" % (self.number(), self.number())]
        if k == 10:
            return [r.choice(["RESTART", "YXHASHCLEAR", "YXSHOWINFO", "YXSHOWFORBID", "YXRESULT", "EVAL",
                              "ABOUT", "YXBLOCKRESET", "YXSWAP2STEP2", "WRAPPER", "PARAMS 1 2 3", "YXSTOP"])]
        if k == 11:
            return ["PLAY " + self.coord(r.random() < 0.5)]
        if k == 12:
            return ["TAKEBACK " + self.coord(r.random() < 0.5)]
        if k == 13:
            return [r.choice(["YXBLOCK", "YXBLOCKUNDO"])] + [self.coord(r.random() < 0.8) for _ in
                                                            range(r.randrange(5))] + ["DONE"]
        if k == 14:
            return ["YXBOARD"] + self.stones(r.randrange(0, 10), True, r.random() < 0.7) + ["DONE"]
        if k == 15:  # a block cut short: the next commands are read as its lines
            return [r.choice(["BOARD", "YXBOARD", "YXBLOCK", "SWAP2BOARD", "YXQUERYDATABASEALL"])] + \
                self.stones(r.randrange(3), True)
        if k == 16:
            return ["YXSETDATABASE", r.choice(["FUZZ%d.DB" % r.randrange(3), "DAMAGED.DB", "NO/SUCH/DIR.DB", ".",
                                               "", "FUZZ0.DB.BAK"])]
        if k == 17:
            return ["INFO USEDATABASE %d" % r.randrange(2)]
        if k == 18:
            return ["YXQUERYDATABASEALL"] + [self.coord(r.random() < 0.9) for _ in range(r.randrange(4))] + ["DONE"]
        if k == 19:
            return ["TURN " + self.coord(True), "YXSTOP"]
        if k == 20:
            word = r.choice(["TURN", "BOARD", "INFO", "START", "YXNBEST", "TAKEBACK", "SWAP2BOARD"])
            return [word + r.choice(["", " ", "\t", "X", "  " + self.number()])]
        if k == 21:
            return [self.garbage()]
        if k == 22:
            return [r.choice(["turn 7,7", "Info max_node 100", "   BEGIN", "yxstop", "DONE", "done"])]
        if k == 23:
            return ["INFO TIMEOUT_TURN %d" % r.randrange(10, 200), "INFO MAX_NODE %d" % r.randrange(100, 20000)]
        return self.search_request(True) + ["YXSTOP"] * r.randrange(2)


class Session:
    """One engine process with a reader thread for its output."""

    def __init__(self, engine, folder, watchdog):
        self.sent = bytearray()
        self.probe = 0
        self.lines = queue.Queue()
        self.watchdog = watchdog
        self.stderr_path = os.path.join(folder, "stderr.txt")
        self.stderr = open(self.stderr_path, "wb")
        env = dict(os.environ)
        # A hash table the machine cannot give must be refused by the engine as
        # in a release build, not abort the sanitizer's allocator.
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1:allocator_may_return_null=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        self.proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.stderr,
                                     cwd=folder, env=env)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.put(raw.rstrip(b"\r\n").decode("latin-1"))
        self.lines.put(None)

    def send(self, data):
        self.sent += data
        try:
            self.proc.stdin.write(data)
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise Failure("the engine stopped reading its input (exit status %s)" % self.proc.poll())

    def send_lines(self, lines):
        self.send(b"".join((l if isinstance(l, bytes) else l.encode()) + b"\n" for l in lines))

    def next_line(self):
        """The next output line; None at the end of output; Failure on a hang."""
        try:
            return self.lines.get(timeout=self.watchdog)
        except queue.Empty:
            raise Failure("hang: no output for %g s" % self.watchdog)

    def barrier(self):
        """Output lines up to the moment the engine, idle, answers a probe: an
        unknown command with a fresh token, answered "UNKNOWN <token>" (or
        refused as arriving in search mode, then probed again)."""
        seen = []
        self.probe += 1
        self.send_lines(["YXSTOP", "SYNC%d" % self.probe])
        waited = 0.0
        while True:
            try:
                line = self.lines.get(timeout=1.0)
            except queue.Empty:
                # The probe may have been taken as a block line or a path.
                waited += 1.0
                if waited > self.watchdog:
                    raise Failure("hang: probe unanswered for %g s" % waited)
                self.probe += 1
                self.send_lines(["YXSTOP", "SYNC%d" % self.probe])
                continue
            if line is None:
                raise Failure("the engine ended its output (exit status %s)" % self.proc.wait(5))
            waited = 0.0
            seen.append(line)
            if line == "UNKNOWN SYNC%d" % self.probe:
                return seen
            if "BAD COMMAND SYNC%d " % self.probe in line:
                time.sleep(0.01)
                self.probe += 1
                self.send_lines(["YXSTOP", "SYNC%d" % self.probe])

    def finish(self, how):
        """End the session (END, or end of input); its exit status."""
        if how:
            self.send(how)
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        deadline = time.time() + self.watchdog * 2
        while time.time() < deadline:
            try:
                if self.lines.get(timeout=0.2) is None:
                    break
            except queue.Empty:
                pass
        try:
            return self.proc.wait(max(1.0, deadline - time.time()))
        except subprocess.TimeoutExpired:
            raise Failure("hang: no exit after the end of the session")

    def sanitizer_report(self):
        self.stderr.flush()
        with open(self.stderr_path, "rb") as f:
            text = f.read().decode("latin-1")
        return text if any(mark in text for mark in SANITIZER_MARKS) else None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.stderr.close()


def prepare_folder(folder, rng):
    """Database files for the database commands: a damaged one among them."""
    with open(os.path.join(folder, "DAMAGED.DB"), "wb") as f:
        f.write(bytes([5, 0, 0, 0, 9, 0, 4]) + bytes(rng.randrange(256) for _ in range(20)))


def run_session(args, rng, folder, budget):
    """Runs one session of up to `budget` commands; returns the count sent."""
    gen = Generator(rng)
    session = Session(args.engine, folder, args.watchdog)
    sent = 0
    try:
        session.send_lines(["START 15"] + SANE_LIMITS)
        session.barrier()
        while sent < budget and not args.out_of_time():
            tracked = rng.random() < 0.35
            lines = []
            if tracked:
                gen.size = 15
                lines = ["START 15"] + SANE_LIMITS
                request = gen.search_request(True)
                session.send_lines(lines + request)
                sent += 1
                seen = session.barrier()
                # The engine leaves search mode just before it sends its move,
                # so the probe's answer may overtake the move.
                while not any(ANSWER.match(l) or l.startswith("ERROR") for l in seen):
                    try:
                        line = session.lines.get(timeout=args.watchdog)
                    except queue.Empty:
                        raise Failure("search request %r neither answered nor refused; output: %r" %
                                      (request[0], seen[-6:]))
                    if line is None:
                        raise Failure("the engine ended its output after %r" % request[0])
                    seen.append(line)
            else:
                for _ in range(rng.randrange(1, 8)):
                    lines += gen.command()
                    sent += 1
                session.send_lines(lines)
                session.barrier()
            report = session.sanitizer_report()
            if report:
                raise Failure("sanitizer report:\n" + report[-3000:])
        # End: END, or the input ending (sometimes inside a block).
        end = rng.randrange(3)
        how = b"END\n" if end == 0 else (b"BOARD\n7,7,1\n" if end == 1 else b"")
        status = session.finish(how)
        report = session.sanitizer_report()
        if report:
            raise Failure("sanitizer report:\n" + report[-3000:])
        if status != 0:
            raise Failure("exit status %s at the end of the session" % status)
        return sent
    except Failure as failure:
        failure.session = session
        with open(session.stderr_path, "rb") as f:
            failure.stderr = f.read()
        raise
    finally:
        session.kill()


def replay(args):
    with open(args.replay, "rb") as f:
        data = f.read()
    folder = tempfile.mkdtemp(prefix="tavlik-fuzz-")
    try:
        prepare_folder(folder, random.Random(0))
        session = Session(args.engine, folder, args.watchdog)
        session.send(data)
        status = session.finish(b"END\n")
        report = session.sanitizer_report()
        session.kill()
        print("exit status %s" % status)
        if report:
            print(report)
        return 0 if status == 0 and not report else 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--engine", default=DEFAULT_ENGINE)
    p.add_argument("--seed", type=int, default=None)
    p.add_argument("--commands", type=int, default=None)
    p.add_argument("--seconds", type=float, default=None)
    p.add_argument("--watchdog", type=float, default=10.0, help="seconds without output that count as a hang")
    p.add_argument("--replay", help="a saved input to feed again")
    p.add_argument("--failure-dir", default=".", help="where a failing input is saved")
    args = p.parse_args()
    if not os.access(args.engine, os.X_OK):
        sys.exit("no engine at %s (build it with tools/test --sanitize)" % args.engine)
    if args.replay:
        return replay(args)
    if args.commands is None and args.seconds is None:
        args.commands = 2000
    seed = args.seed if args.seed is not None else random.randrange(1 << 31)
    print("fuzz: seed %d, engine %s" % (seed, args.engine), flush=True)
    rng = random.Random(seed)
    start = time.time()
    args.out_of_time = lambda: args.seconds is not None and time.time() - start >= args.seconds
    total, sessions = 0, 0
    folder = tempfile.mkdtemp(prefix="tavlik-fuzz-")
    try:
        prepare_folder(folder, rng)
        while not args.out_of_time() and (args.commands is None or total < args.commands):
            budget = SESSION_COMMANDS if args.commands is None else min(SESSION_COMMANDS, args.commands - total)
            try:
                total += run_session(args, rng, folder, budget)
            except Failure as failure:
                name = os.path.join(args.failure_dir, "fuzz-failure-%d.txt" % seed)
                with open(name, "wb") as f:
                    f.write(bytes(failure.session.sent))
                with open(name + ".stderr", "wb") as f:
                    f.write(failure.stderr)
                if failure.stderr:
                    print("engine's standard error (also in %s.stderr):\n%s" %
                          (name, failure.stderr[-3000:].decode("latin-1")), flush=True)
                print("FAIL in session %d (after %d commands of earlier sessions): %s" % (sessions + 1, total, failure),
                      flush=True)
                print("input of the failing session saved to %s; replay it with:\n  %s --engine %s --replay %s\n"
                      "or run the campaign again with --seed %d" %
                      (name, sys.argv[0], args.engine, name, seed), flush=True)
                return 1
            sessions += 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("fuzz: passed, %d commands in %d sessions, %.0f s, seed %d" % (total, sessions, time.time() - start, seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
