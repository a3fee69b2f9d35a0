#!/usr/bin/env python3
"""Runs the engine on the VCF test set (tools/vcf/positions.txt) and reports
how many wins by continuous fours it finds within the turn.

Each position gets a fresh engine process: INFO RULE 4, INFO MAX_MEMORY,
INFO TIMEOUT_TURN, START 15, ABOUT (awaited, so the settings are taken in
before the clock starts), then BOARD with the position (the side to move's
stones 1, the opponent's 2) and DONE. The time runs from DONE to the move.

A position is solved when the last "MESSAGE depth ... ev ..." line before
the move reports a proven win ("ev +M...") and the move keeps the win by
fours: it makes five, or it is a four after which the solver still finds
the attacker's VCF. A proven win whose move is not a four (a win through
threes, which the solver does not read) is counted apart, as is a move the
solver could not decide within its budget.

Reports per colour: positions, the share solved, mean and median time to
the answer of the solved ones; then the positions not solved.

Examples:
  tools/engine --version >/dev/null && python3 tools/vcfbench.py
  python3 tools/vcfbench.py --limit 40 --turn-ms 200 --engine build/test/pbrain-tavlik
"""
import argparse
import concurrent.futures
import os
import re
import statistics
import sys
import tempfile
import time

TOOLS = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)

from matchlib.engine import Engine, EngineSpec, Running  # noqa: E402
from matchlib.renju import BLACK, WHITE  # noqa: E402
from vcf import positions  # noqa: E402
from vcf.solver import Solver, Unknown, board_from_moves, legal  # noqa: E402

ROOT = os.path.dirname(TOOLS)
DEFAULT_ENGINE = os.path.join(ROOT, "build", "release", "pbrain-tavlik")
SETUP_TIMEOUT_S = 10.0
SCORE = re.compile(r"^MESSAGE depth .* ev (\S+)")

SOLVED, OTHER_WIN, UNDECIDED, FAILED = "solved", "win-not-four", "undecided", "failed"


class Result:
    def __init__(self, index, entry):
        self.index = index          # 1-based, among the positions of the file
        self.entry = entry
        self.move = None
        self.score = None           # the last reported score text
        self.ms = None
        self.verdict = FAILED
        self.why = ""


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--engine", default=DEFAULT_ENGINE, metavar="CMD", help="engine command (default: the release build)")
    p.add_argument("--set", default=positions.DEFAULT_FILE, metavar="FILE", help="the positions (default: %(default)s)")
    p.add_argument("--turn-ms", type=int, default=1000, help="INFO TIMEOUT_TURN (default 1000)")
    p.add_argument("--memory", type=int, default=367001600, help="INFO MAX_MEMORY in bytes, 0 = not sent")
    p.add_argument("--hang-s", type=float, default=10.0, help="seconds past the turn that count as no answer")
    p.add_argument("--limit", type=int, help="run N positions, spread evenly over the file")
    p.add_argument("--jobs", type=int, default=1, help="positions run at the same time (default 1: timing matters)")
    p.add_argument("--budget", type=int, default=200000, help="solver nodes to check one engine move")
    p.add_argument("--verbose", action="store_true", help="a line per position as it finishes")
    args = p.parse_args(argv)
    if args.jobs < 1 or (args.limit is not None and args.limit < 1):
        p.error("--jobs and --limit must be at least 1")
    return args


def parse_point(text):
    parts = text.split(",")
    if len(parts) != 2 or not all(part.strip().isdigit() for part in parts):
        return None
    x, y = int(parts[0]), int(parts[1])
    return (x, y) if x < 15 and y < 15 else None


def ask_engine(args, argv, folder, result):
    """Runs one position; fills result.move, .score and .ms."""
    entry = result.entry
    engine = Engine(argv, folder)
    try:
        engine.send("INFO RULE 4")
        if args.memory:
            engine.send("INFO MAX_MEMORY %d" % args.memory)
        engine.send("INFO TIMEOUT_TURN %d" % args.turn_ms)
        engine.send("START 15")
        if engine.read_answer(SETUP_TIMEOUT_S, wanted="OK") is None:
            result.why = "no OK to START"
            return
        engine.send("ABOUT")
        if engine.read_answer(SETUP_TIMEOUT_S) is None:
            result.why = "no answer to ABOUT"
            return
        engine.send("BOARD")
        side = len(entry.moves) % 2
        for i, (x, y) in enumerate(entry.moves):
            engine.send("%d,%d,%d" % (x, y, 1 if i % 2 == side else 2))
        t0 = time.monotonic()
        engine.send("DONE")
        deadline = t0 + args.turn_ms / 1000.0 + args.hang_s
        while True:
            line = engine.read_line(max(0.0, deadline - time.monotonic()))
            if line is None:
                result.why = "no answer"
                return
            match = SCORE.match(line)
            if match:
                result.score = match.group(1)
            elif line and not line.startswith(("MESSAGE", "DEBUG", "ERROR")):
                result.ms = (time.monotonic() - t0) * 1000.0
                result.move = parse_point(line)
                if result.move is None:
                    result.why = "bad answer %r" % line
                return
    finally:
        engine.close()


def judge(args, result):
    """Sets the verdict of an answered position."""
    if result.move is None:
        return
    entry = result.entry
    board = board_from_moves(entry.moves)
    if not legal(board, result.move[0], result.move[1], entry.attacker):
        result.why = "illegal move"
        return
    if result.score is None or not result.score.startswith("+M"):
        result.why = "score %s" % result.score
        return
    try:
        keeps = Solver(budget=args.budget).wins_after(board, entry.attacker, result.move)
    except Unknown:
        result.verdict, result.why = UNDECIDED, "the solver ran out of budget on the move"
        return
    if keeps:
        result.verdict = SOLVED
    else:
        result.verdict, result.why = OTHER_WIN, "proven win, but the move is no four keeping a VCF"


def run_one(args, argv, scratch, result):
    folder = tempfile.mkdtemp(dir=scratch)
    ask_engine(args, argv, folder, result)
    judge(args, result)
    return result


def describe(result):
    e = result.entry
    return "#%d (%s, %d moves, VCF %d fours%s): %s %s%s" % (
        result.index, "Black" if e.attacker == BLACK else "White", len(e.moves), e.fours,
        ", " + ",".join(e.tags) if e.tags else "",
        "%d,%d" % result.move if result.move else "-", result.score or "no score",
        "" if result.ms is None else " in %.0f ms" % result.ms) + (" -- " + result.why if result.why else "")


def report(results, turn_ms):
    print()
    for colour, name in ((BLACK, "Black"), (WHITE, "White")):
        mine = [r for r in results if r.entry.attacker == colour]
        if not mine:
            continue
        solved = [r for r in mine if r.verdict == SOLVED]
        in_turn = [r for r in solved if r.ms <= turn_ms]
        line = "%s to move: %d positions, solved %d (%.1f%%), within the turn %d (%.1f%%)" % (
            name, len(mine), len(solved), 100.0 * len(solved) / len(mine), len(in_turn),
            100.0 * len(in_turn) / len(mine))
        if solved:
            times = [r.ms for r in solved]
            line += "; time to the answer when solved: mean %.0f ms, median %.0f ms, max %.0f ms" % (
                statistics.mean(times), statistics.median(times), max(times))
        proven = sum(1 for r in mine if r.score and r.score.startswith("+M"))
        print(line + "; a proven win reported in %d (%.1f%%)" % (proven, 100.0 * proven / len(mine)))
        others = [r for r in mine if r.verdict == OTHER_WIN]
        undecided = [r for r in mine if r.verdict == UNDECIDED]
        if others or undecided:
            print("  besides: %d proven wins by a move that is no four, %d moves the solver could not decide"
                  % (len(others), len(undecided)))
    unsolved = [r for r in results if r.verdict != SOLVED]
    print("Not solved: %d of %d (%.1f%%)" % (len(unsolved), len(results), 100.0 * len(unsolved) / max(1, len(results))))
    for r in unsolved:
        print("  " + describe(r))


def main(argv=None):
    args = parse_args(argv)
    entries = positions.read(args.set)
    chosen = list(range(len(entries)))
    if args.limit is not None and args.limit < len(entries):
        chosen = [i * len(entries) // args.limit for i in range(args.limit)]
    results = [Result(i + 1, entries[i]) for i in chosen]
    argv_engine = EngineSpec("engine", args.engine).argv
    if not os.path.exists(argv_engine[0]):
        print("vcfbench.py: no engine at %s (build it: tools/engine --version)" % argv_engine[0], file=sys.stderr)
        return 2
    print("%d positions from %s, %d ms a turn, %s" % (len(results), args.set, args.turn_ms, args.engine), flush=True)
    try:
        with tempfile.TemporaryDirectory(prefix="vcfbench-") as scratch, \
                concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for result in pool.map(lambda r: run_one(args, argv_engine, scratch, r), results):
                if args.verbose:
                    print(("ok   " if result.verdict == SOLVED else "MISS ") + describe(result), flush=True)
    except KeyboardInterrupt:
        Running.kill_all()
        return 130
    report(results, args.turn_ms)
    return 0


if __name__ == "__main__":
    sys.exit(main())
