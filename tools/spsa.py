#!/usr/bin/env python3
"""Tune several engine numbers at once by SPSA over self-play game pairs.

The engine must be a tuning build (cmake -DTAVLIK_TUNABLE=ON), whose
numbers written TAVLIK_TUNABLE_INT in src/ (the search's in search/tuning.h,
the stone scores' in board/) are read from the
environment variable TAVLIK_TUNE ("NAME=value,...") at start-up; a normal
build ignores it and the run learns nothing.

--params FILE lists the numbers, one a line ('#' starts a comment):
    NAME  start  min  max  c_end  r_end
c_end is the size of the last perturbation (in the number's own units) and
r_end the last learning rate, as in fishtest's SPSA. A name that --tunables
(a source file, or every .h and .cpp file under a folder: this tree's src/
by default) does not declare tunable is refused: the engine would ignore it
and the run would learn nothing.

Each pair draws a sign for every number, starts one engine with theta + c_k
signs and one with theta - c_k signs, and plays an opening twice, colours
swapped. With R the plus engine's points less the minus engine's over the
pair (-2 to 2), each number moves by r_k c_k R sign, clamped to its range.
Pairs run --concurrency at a time; each takes the theta of the moment, as
fishtest's workers do. The openings of FILE are taken in a shuffled order
(--seed).

--log FILE gets a line per finished pair with the theta after it; --resume
FILE goes on from such a log (the same --params; --pairs may be larger). The last line
printed is the TAVLIK_TUNE value of the final theta, rounded: build it into
the sources only after an SPRT against the engine without it.

Example:
  cmake -S . -B build/tune -DCMAKE_BUILD_TYPE=Release -DTAVLIK_TESTS=OFF \\
      -DTAVLIK_BENCH=OFF -DTAVLIK_TUNABLE=ON && cmake --build build/tune -j
  tools/spsa.py --engine build/tune/pbrain-tavlik --params tools/tune/spsa.txt \\
      --openings tools/openings/renju26x24.txt --pairs 20000 --turn-ms 100 \\
      --slack-ms 100 --concurrency 11 --log spsa.log
"""
import argparse
import os
import random
import re
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from matchlib import openings as openings_lib  # noqa: E402
from matchlib.engine import EngineSpec, Running  # noqa: E402
from matchlib.game import PythonReferee, Settings, play_game  # noqa: E402
from matchlib.workers import run_workers  # noqa: E402
from selfplay import stop_on_signals  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ALPHA = 0.602   # decay of the learning rate
GAMMA = 0.101   # decay of the perturbation


class Param:
    def __init__(self, name, start, low, high, c_end, r_end):
        self.name, self.start, self.low, self.high = name, start, low, high
        self.c_end, self.r_end = c_end, r_end

    def clamp(self, value):
        return min(max(value, self.low), self.high)


def read_params(lines):
    """The Params of a --params file's lines. Raises ValueError on a bad line."""
    params = []
    for number, line in enumerate(lines, 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        try:
            if len(words) != 6:
                raise ValueError
            start, low, high, c_end, r_end = (float(w) for w in words[1:])
        except ValueError:
            raise ValueError("line %d: want NAME start min max c_end r_end, got %r" % (number, line.strip()))
        if not low <= start <= high or c_end <= 0 or r_end <= 0:
            raise ValueError("line %d: want min <= start <= max and c_end, r_end above 0" % number)
        if any(p.name == words[0] for p in params):
            raise ValueError("line %d: %s comes twice" % (number, words[0]))
        params.append(Param(words[0], start, low, high, c_end, r_end))
    if not params:
        raise ValueError("no parameters")
    return params


def read_sources(path):
    """The text of `path`, or of every .h and .cpp file under it if it is a
    folder."""
    if not os.path.isdir(path):
        with open(path) as f:
            return f.read()
    texts = []
    for folder, _, names in sorted(os.walk(path)):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                with open(os.path.join(folder, name)) as f:
                    texts.append(f.read())
    return "\n".join(texts)


def check_tunable(params, sources):
    """Raises ValueError unless `sources` (engine source text) declare every
    parameter with TAVLIK_TUNABLE_INT."""
    declared = set(re.findall(r"TAVLIK_TUNABLE_INT\((\w+),", sources))
    unknown = [p.name for p in params if p.name not in declared]
    if unknown:
        raise ValueError("not tunable in the engine: %s" % ", ".join(unknown))


class Schedule:
    """fishtest's gains: c_k = c / (k + 1)^gamma and a_k = a / (A + k + 1)^alpha,
    with c and a chosen so that after `pairs` pairs c_k is c_end and
    a_k / c_k^2 is r_end; A is a tenth of the pairs."""

    def __init__(self, param, pairs):
        self.big_a = 0.1 * pairs
        self.c = param.c_end * pairs ** GAMMA
        self.a = param.r_end * param.c_end ** 2 * (self.big_a + pairs) ** ALPHA

    def c_k(self, k):
        return self.c / (k + 1) ** GAMMA

    def r_k(self, k):
        return self.a / (self.big_a + k + 1) ** ALPHA / self.c_k(k) ** 2


def tune_string(params, values):
    """The TAVLIK_TUNE value for these values, rounded to integers."""
    return ",".join("%s=%d" % (p.name, round(v)) for p, v in zip(params, values))


def perturbed(params, theta, schedules, k, signs):
    """The plus and minus engines' values of pair k."""
    plus = [p.clamp(t + s.c_k(k) * d) for p, t, s, d in zip(params, theta, schedules, signs)]
    minus = [p.clamp(t - s.c_k(k) * d) for p, t, s, d in zip(params, theta, schedules, signs)]
    return plus, minus


def updated(params, theta, schedules, k, signs, result):
    """Theta after pair k, whose result is the plus engine's points less the
    minus engine's."""
    return [p.clamp(t + s.r_k(k) * s.c_k(k) * result * d)
            for p, t, s, d in zip(params, theta, schedules, signs)]


def log_line(k, opening, result, params, theta):
    return "pair %d opening %s result %+g theta %s" % (
        k + 1, openings_lib.format_opening(opening).replace(" ", ""), result,
        ",".join("%s=%.3f" % (p.name, t) for p, t in zip(params, theta)))


def read_log(lines, params):
    """(pairs finished, theta) from a --log file's lines. Raises ValueError when
    a line does not belong to these parameters."""
    finished, theta = 0, [p.start for p in params]
    for line in lines:
        words = line.split()
        if not words:
            continue
        if len(words) != 8 or words[0] != "pair" or words[6] != "theta":
            raise ValueError("not a line of an SPSA log: %r" % line.strip())
        values = dict(entry.split("=", 1) for entry in words[7].split(","))
        if sorted(values) != sorted(p.name for p in params):
            raise ValueError("the log tunes %s, not the parameters given" % ", ".join(sorted(values)))
        theta = [float(values[p.name]) for p in params]
        finished += 1
    return finished, theta


class Run:
    def __init__(self, args, params, opening_list, finished, theta):
        self.args = args
        self.params = params
        self.schedules = [Schedule(p, args.pairs) for p in params]
        self.openings = opening_list
        self.settings = Settings(15, args.turn_ms, args.match_ms, args.slack_ms, args.hang_s)
        self.lock = threading.Lock()
        self.next_pair = finished
        self.finished = finished
        self.theta = theta
        self.rng = random.Random(args.seed * 1000003 + finished)
        self.log = None
        self.aborted = False
        self.faults = 0

    def take(self):
        """The next pair's number, theta and signs, or None when none is left."""
        with self.lock:
            if self.aborted or self.next_pair >= self.args.pairs:
                return None
            k = self.next_pair
            self.next_pair += 1
            signs = [self.rng.choice((-1, 1)) for _ in self.params]
            return k, list(self.theta), signs

    def spec(self, name, values):
        command = "env TAVLIK_TUNE=%s %s" % (tune_string(self.params, values), self.args.engine)
        return EngineSpec(name, command, memory_mb=self.args.memory_mb or None)

    def worker(self, scratch):
        folders = [os.path.join(scratch, "plus"), os.path.join(scratch, "minus")]  # one for each engine
        for folder in folders:
            os.makedirs(folder)
        while True:
            job = self.take()
            if job is None:
                return
            k, theta, signs = job
            plus, minus = perturbed(self.params, theta, self.schedules, k, signs)
            specs = [self.spec("plus", plus), self.spec("minus", minus)]
            opening = self.openings[k % len(self.openings)]
            points, faults = 0.0, []
            for black in (0, 1):
                record = play_game(specs, folders, opening, openings_lib.place(opening, 15), black, self.settings,
                                   PythonReferee())
                points += record.points(0) - record.points(1)
                faults += record.faults
            self.finish(k, opening, signs, points, faults)

    def finish(self, k, opening, signs, result, faults):
        with self.lock:
            if self.aborted:
                return
            for fault in faults:
                print("FAULT pair %d: %s" % (k + 1, fault), flush=True)
            self.faults += len(faults)
            self.theta = updated(self.params, self.theta, self.schedules, k, signs, result)
            self.finished += 1
            line = log_line(k, opening, result, self.params, self.theta)
            if self.log:
                self.log.write(line + "\n")
                self.log.flush()
            if self.finished % self.args.report_every == 0 or self.finished == self.args.pairs:
                print(line, flush=True)

    def interrupted(self):
        with self.lock:
            self.aborted = True
        Running.kill_all()

    def run(self, resumed_lines=()):
        if self.args.log:
            # The log goes on from the resumed lines, so that it can be resumed in turn.
            self.log = open(self.args.log, "w")
            self.log.writelines(resumed_lines)
            self.log.flush()
        try:
            run_workers(self.args.concurrency, self.worker, self.interrupted, "spsa-")
        except KeyboardInterrupt:    # before any worker started
            self.interrupted()
        finally:
            if self.log:
                self.log.close()


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--engine", required=True, metavar="PATH", help="a tuning build of the engine")
    p.add_argument("--params", required=True, metavar="FILE", help="NAME start min max c_end r_end lines")
    p.add_argument("--tunables", default=os.path.join(ROOT, "src"), metavar="PATH",
                   help="a source file or folder that declares the engine's tunable numbers (default: this tree's src)")
    p.add_argument("--openings", required=True, metavar="FILE", help="one opening a line")
    p.add_argument("--pairs", type=int, required=True, help="game pairs in the whole run (sets the gains)")
    p.add_argument("--concurrency", type=int, default=1, help="pairs played at the same time")
    p.add_argument("--turn-ms", type=int, default=100)
    p.add_argument("--match-ms", type=int, default=1000000)
    p.add_argument("--slack-ms", type=int, default=100, help="allowed lateness beyond the turn time")
    p.add_argument("--hang-s", type=float, default=10.0)
    p.add_argument("--memory-mb", type=int, default=350, help="INFO MAX_MEMORY, 0 = not sent")
    p.add_argument("--seed", type=int, default=1, help="seed of the openings' order and the signs")
    p.add_argument("--report-every", type=int, default=50, metavar="N", help="print theta every N pairs")
    p.add_argument("--log", metavar="FILE", help="a line per finished pair")
    p.add_argument("--resume", metavar="FILE", help="go on from this log")
    args = p.parse_args(argv)
    if args.concurrency < 1 or args.pairs < 1 or args.report_every < 1:
        p.error("--concurrency, --pairs and --report-every must be at least 1")
    return args


def main(argv=None):
    args = parse_args(argv)
    try:
        with open(args.params) as f:
            params = read_params(f)
        check_tunable(params, read_sources(args.tunables))
        opening_list = openings_lib.read_openings(args.openings)
        random.Random(args.seed).shuffle(opening_list)
        finished, theta, resumed_lines = 0, [p.start for p in params], []
        if args.resume:
            with open(args.resume) as f:
                resumed_lines = [line for line in f if line.strip()]
            finished, theta = read_log(resumed_lines, params)
            print("resumed %d pairs from %s" % (finished, args.resume), flush=True)
    except (OSError, ValueError) as e:
        print("spsa.py: %s" % e, file=sys.stderr)
        return 2
    run = Run(args, params, opening_list, finished, theta)
    stop_on_signals()
    run.run(resumed_lines)
    print("after %d pairs: TAVLIK_TUNE=%s" % (run.finished, tune_string(params, run.theta)), flush=True)
    if run.faults:
        return 1
    return 130 if run.aborted else 0


if __name__ == "__main__":
    sys.exit(main())
