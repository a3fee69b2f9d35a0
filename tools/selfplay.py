#!/usr/bin/env python3
"""Play a match between two engines over the Gomocup protocol, as a
tournament manager would, refereeing every move (15x15 Renju).

Every opening is played twice, colours swapped: engine 1 Black, then engine
2 Black. Openings come from --openings FILE (one a line, x,y offsets from
the centre: "0,0, 0,-1, 1,-2"; tools/openings/renju26.txt holds the 26
standard ones, --games then cycles through them) or are random stones in the
central 5x5 (--games N plays N/2 of them, rounded up). Games run
--concurrency at a time, each with its own processes.

A side loses on an illegal move (off the board, occupied, or a forbidden
point for Black), a crash, a hang, or an answer later than its turn time
plus --slack-ms. Both engines get --turn-ms, unless --turn-ms1 or
--turn-ms2 gives one its own (a match at time odds: how much an engine
gains from twice the time). The referee is plain Python
(tools/matchlib/renju.py); --referee CMD asks an engine's YXSHOWFORBID
instead ("engine": the built Tavlik).

--resume FILE takes the games of an earlier log of the same match (the same
engine names, openings and colours; --games may be larger) as played and
plays the rest: a match stopped by a signal or at its --games limit goes on
where it ended, and the SPRT counts every game. FILE may be the --log file
itself; the new log holds the resumed games first. Times per move cover this
run's moves only.

At the end: engine 1's score (W-L-D), its Elo difference with a 95% error
bar from pentanomial statistics over game pairs, the spread of that score over
the openings (an error bar that takes the openings as the sample), the pair
results, the time per move of each engine, and with --sprt the LLR and
decision (the match stops early once the LLR crosses a bound).

Exit status 1 when a game ended by an illegal move, crash, hang or late
answer, or an engine did not exit cleanly; 2 on bad arguments; 130 when
interrupted by SIGINT or SIGTERM (the report covers the games finished);
0 otherwise.

Examples:
  tools/selfplay.py --games 100 --turn-ms 100
  tools/selfplay.py --openings tools/openings/renju26.txt --turn-ms 200 \\
      --engine2 /work/shared/peers/classic-weights/pbrain-rapfi \\
      --cwd2 /work/shared/peers/classic-weights --name2 rapfi
"""
import argparse
import os
import random
import signal
import statistics
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from matchlib import matchlog  # noqa: E402
from matchlib import openings as openings_lib  # noqa: E402
from matchlib import stats  # noqa: E402
from matchlib.engine import EngineSpec, Running  # noqa: E402
from matchlib.game import EngineReferee, GameRecord, PythonReferee, Settings, play_game  # noqa: E402
from matchlib.workers import run_workers  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_ENGINE = os.path.join(ROOT, "build", "release", "pbrain-tavlik")


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for n in ("1", "2"):
        g = p.add_argument_group("engine " + n)
        g.add_argument("--engine" + n, default=DEFAULT_ENGINE, metavar="CMD",
                       help="command line (default: the built Tavlik)")
        g.add_argument("--name" + n, help="name in the report (default: engine%s)" % n)
        g.add_argument("--cwd" + n, metavar="DIR", help="working folder (copied to a temporary one if not writable)")
        g.add_argument("--init" + n, action="append", default=[], metavar="LINE",
                       help="line sent before START (repeatable); every engine gets INFO RULE 4 first")
        g.add_argument("--threads" + n, type=int, metavar="N", help="INFO THREAD_NUM N")
        g.add_argument("--memory" + n, type=int, metavar="MB", help="INFO MAX_MEMORY (default --memory-mb)")
        g.add_argument("--hash" + n, type=int, metavar="MB", help="INFO HASH_SIZE (in KiB on the wire)")
        g.add_argument("--turn-ms" + n, type=int, metavar="MS",
                       help="this engine's own turn time, for time odds (default --turn-ms)")
    p.add_argument("--memory-mb", type=int, default=350,
                   help="INFO MAX_MEMORY for both engines, 0 = not sent (default 350, the engine's own default)")
    p.add_argument("--openings", metavar="FILE", help="one opening a line, x,y offsets from the centre")
    p.add_argument("--games", type=int,
                   help="games to play, rounded up to whole pairs (default: 10, or each opening of FILE "
                   "with both colours); with FILE, its openings are taken in turn")
    p.add_argument("--opening-stones", type=int, default=3, help="stones of a random opening")
    p.add_argument("--seed", type=int, default=1, help="seed for random openings")
    p.add_argument("--concurrency", type=int, default=1, help="games played at the same time")
    p.add_argument("--size", type=int, default=15)
    p.add_argument("--turn-ms", type=int, default=100)
    p.add_argument("--match-ms", type=int, default=1000000)
    p.add_argument("--slack-ms", type=int, default=0, help="allowed lateness beyond the turn time")
    p.add_argument("--hang-s", type=float, default=10.0, help="seconds past the turn time that count as a hang")
    p.add_argument("--referee", default="python", metavar="python|engine|CMD",
                   help="forbidden-point referee: plain Python (default), the built Tavlik, or an engine command")
    p.add_argument("--sprt", metavar="ELO0,ELO1",
                   help="stop when the SPRT of H0: elo <= ELO0 against H1: elo >= ELO1 decides")
    p.add_argument("--alpha", type=float, default=0.05)
    p.add_argument("--beta", type=float, default=0.05)
    p.add_argument("--log", metavar="FILE", help="write each game's moves and result")
    p.add_argument("--resume", metavar="FILE", help="take the games of this earlier log as played")
    args = p.parse_args(argv)
    if args.concurrency < 1:
        p.error("--concurrency must be at least 1")
    if any(t is not None and t < 1 for t in (args.turn_ms1, args.turn_ms2)):
        p.error("--turn-ms1 and --turn-ms2 must be at least 1")
    if args.games is not None and args.games < 1:
        p.error("--games must be at least 1")
    if args.sprt:
        try:
            args.elo0, args.elo1 = (float(v) for v in args.sprt.split(","))
        except ValueError:
            p.error("--sprt wants ELO0,ELO1")
        if args.elo0 >= args.elo1:
            p.error("--sprt wants ELO0 < ELO1")
    return args


class Match:
    """The schedule, the results so far and the report. Games are handed to
    worker threads in order; the two games of a pair have consecutive
    numbers (engine 1 Black first)."""

    def __init__(self, args, specs, opening_list):
        self.args = args
        self.specs = specs
        self.openings = opening_list
        self.settings = Settings(args.size, args.turn_ms, args.match_ms, args.slack_ms, args.hang_s)
        self.lock = threading.Lock()
        self.pending = list(range(2 * len(opening_list)))   # game numbers not started
        self.started = set()
        self.records = {}                                    # game number -> GameRecord
        self.stop_reason = None
        self.sprt_stop = None                                # (llr, decision, pairs) where the SPRT decided
        self.aborted = False
        self.log = None                                      # opened by run()

    def opening_of(self, game):
        return self.openings[game // 2]

    def black_of(self, game):
        return game % 2          # engine 0 is Black in the first game of a pair

    def next_game(self):
        with self.lock:
            if self.aborted or not self.pending:
                return None
            game = self.pending.pop(0)
            self.started.add(game)
            return game

    def fail(self, reason):
        """Stops the match on a fault of the tool or its set-up."""
        with self.lock:
            if not self.aborted:
                self.stop_reason = reason
                self.aborted = True
                print("ERROR " + reason, flush=True)

    def worker(self, scratch):
        try:
            folders = [spec.prepare_folder(scratch) for spec in self.specs]
        except OSError as e:
            self.fail("cannot prepare an engine folder: %s" % e)
            return
        while True:
            game = self.next_game()
            if game is None:
                return
            offsets = self.opening_of(game)
            if self.args.referee == "python":
                referee = PythonReferee()
            else:
                command = DEFAULT_ENGINE if self.args.referee == "engine" else self.args.referee
                referee = EngineReferee(EngineSpec("referee", command).argv, scratch)
            try:
                record = play_game(self.specs, folders, offsets, openings_lib.place(offsets, self.args.size),
                                   self.black_of(game), self.settings, referee)
            except Exception as e:  # a tool fault must not leave the match hanging
                self.fail("tool error in game %d: %s: %s" % (game + 1, type(e).__name__, e))
                return
            self.finish(game, record)

    def finish(self, game, record):
        with self.lock:
            if self.aborted:
                return
            self.records[game] = record
            self.report_game(game, record)
            pair = game // 2
            if 2 * pair in self.records and 2 * pair + 1 in self.records:
                self.check_sprt()

    def check_sprt(self):
        """After a pair is complete: the LLR, and the stop once it crosses a bound."""
        if not self.args.sprt:
            return
        penta = self.pentanomial()
        llr, decision = stats.sprt_decision(penta, self.args.elo0, self.args.elo1, self.args.alpha, self.args.beta)
        print("  SPRT: LLR %.3f after %d pairs%s" % (llr, sum(penta), ", accept " + decision if decision else ""),
              flush=True)
        if decision and self.stop_reason is None:
            self.stop_reason = "SPRT accepted " + decision
            self.sprt_stop = (llr, decision, sum(penta))
            # Finish only the pairs already begun.
            self.pending = [g for g in self.pending if (g ^ 1) in self.started]

    def resume(self, logged, source):
        """Takes the games of an earlier log as played. Raises ValueError, before
        anything is written, when a game does not belong to this match."""
        names = [s.name for s in self.specs]
        records = {}
        for g in logged:
            game = g.number - 1
            where = "game %d of %s" % (g.number, source)
            if not 0 <= game < 2 * len(self.openings):
                raise ValueError("%s is beyond this match's %d games" % (where, 2 * len(self.openings)))
            if game in records:
                raise ValueError("%s comes twice" % where)
            if g.black_name not in names or g.white_name != names[1 - names.index(g.black_name)]:
                raise ValueError("%s is %s - %s, not a game between %s and %s"
                                 % (where, g.black_name, g.white_name, names[0], names[1]))
            record = GameRecord(names.index(g.black_name), g.opening)
            if record.black != self.black_of(game) or g.opening != self.opening_of(game):
                raise ValueError("%s has %s Black after %s; this match plays %s Black after %s there"
                                 % (where, g.black_name, openings_lib.format_opening(g.opening),
                                    names[self.black_of(game)], openings_lib.format_opening(self.opening_of(game))))
            record.moves, record.reason, record.faults, record.notes = g.moves, g.reason, g.faults, g.notes
            record.winner = None if g.result == "1/2-1/2" else record.black if g.result == "1-0" else 1 - record.black
            records[game] = record
        self.records.update(records)
        self.started.update(records)
        self.pending = [g for g in self.pending if g not in records]
        print("resumed %d games from %s" % (len(records), source), flush=True)
        if self.complete_pairs():
            self.check_sprt()

    def report_sprt(self, penta, name):
        # The test decides where the LLR first crosses a bound; the pairs that
        # were under way then are finished and shown, but cannot undo that.
        llr, decision = stats.sprt_decision(penta, self.args.elo0, self.args.elo1, self.args.alpha, self.args.beta)
        after = ""
        if self.sprt_stop:
            decided_llr, decision, decided_pairs = self.sprt_stop
            if decided_pairs != sum(penta):
                after = "; decided after %d pairs, LLR %.3f over all %d" % (decided_pairs, llr, sum(penta))
                llr = decided_llr
        lower, upper = stats.sprt_bounds(self.args.alpha, self.args.beta)
        print("SPRT elo0 %g elo1 %g alpha %g beta %g: LLR %.3f (bounds %.3f, %.3f): %s%s"
              % (self.args.elo0, self.args.elo1, self.args.alpha, self.args.beta, llr, lower, upper,
                 {"H1": "H1 accepted (%s is stronger by elo1 or more)" % name,
                  "H0": "H0 accepted (%s is not stronger by elo1)" % name}.get(decision, "no decision"), after))

    def game_line(self, game, record):
        names = [s.name for s in self.specs]
        black, white = names[record.black], names[1 - record.black]
        if record.winner is None:
            result = "1/2-1/2"
        else:
            result = "1-0" if record.winner == record.black else "0-1"
        return "game %d/%d: pair %d, %s (Black) - %s (White) %s: %s, %d stones" % (
            game + 1, 2 * len(self.openings), game // 2 + 1, black, white, result, record.reason, len(record.moves))

    def report_game(self, game, record):
        print(self.game_line(game, record), flush=True)
        for fault in record.faults:
            print("  FAULT " + fault, flush=True)
        self.log_game(game, record)

    def log_game(self, game, record):
        if self.log:
            self.log.write(self.game_line(game, record) + "\n")
            self.log.write("  opening: %s\n" % openings_lib.format_opening(record.opening))
            self.log.write("  moves: %s\n" % " ".join("%d,%d" % m for m in record.moves))
            for fault in record.faults:
                self.log.write("  fault: %s\n" % fault)
            for note in record.notes:
                self.log.write("  note: %s\n" % note)
            self.log.flush()

    def complete_pairs(self):
        return [p for p in range(len(self.openings)) if 2 * p in self.records and 2 * p + 1 in self.records]

    def pair_points(self, p):
        """Engine 1's points in pair p (0 to 2)."""
        return self.records[2 * p].points(0) + self.records[2 * p + 1].points(0)

    def pentanomial(self):
        penta = [0] * 5
        for p in self.complete_pairs():
            penta[int(self.pair_points(p) * 2)] += 1
        return penta

    def run(self):
        try:
            if self.args.log:
                self.log = open(self.args.log, "w")
                for game in sorted(self.records):    # resumed games
                    self.log_game(game, self.records[game])
            run_workers(min(self.args.concurrency, len(self.pending)), self.worker, self.interrupted, "selfplay-")
        except KeyboardInterrupt:    # before any worker started
            self.interrupted()
        if self.log:
            self.log.close()

    def interrupted(self):
        with self.lock:
            self.aborted = True
            self.stop_reason = "interrupted"
        Running.kill_all()

    def summary(self):
        """Prints the report; returns the exit status."""
        names = [s.name for s in self.specs]
        games = [self.records[g] for g in sorted(self.records)]
        wins = sum(1 for r in games if r.winner == 0)
        losses = sum(1 for r in games if r.winner == 1)
        draws = len(games) - wins - losses
        print()
        stopped = "" if self.stop_reason is None else " (stopped: %s)" % self.stop_reason
        turns = [s.turn_time(self.args.turn_ms) for s in self.specs]
        per_move = "%d" % turns[0] if turns[0] == turns[1] else "%d / %d" % tuple(turns)
        print("%s vs %s: %d games, %s ms per move%s" % (names[0], names[1], len(games), per_move, stopped))
        if games:
            print("Score of %s: %d-%d-%d (W-L-D), %.1f%%" % (names[0], wins, losses, draws,
                                                           100.0 * (wins + draws / 2) / len(games)))
        penta = self.pentanomial()
        pairs = self.complete_pairs()
        if pairs:
            score, elo, error = stats.elo_with_error(penta)
            print("Elo difference: %+.1f +- %.1f (95%%, pentanomial over %d game pairs; pair score %.1f%%)"
                  % (elo, error, len(pairs), 100 * score))
            by_opening = {}
            for p in pairs:
                by_opening.setdefault(tuple(self.openings[p]), []).append(self.pair_points(p))
            if len(by_opening) > 1:
                _, _, spread = stats.elo_error_by_opening(list(by_opening.values()))
                print("Spread over openings: +- %.1f (95%%, the %d openings taken as the sample: what other "
                      "openings might give)" % (spread, len(by_opening)))
            print("Pairs by %s's points 0 / 0.5 / 1 / 1.5 / 2: %s" % (names[0], " ".join(map(str, penta))))
            print("Game pairs (%s's points as Black + as White):" % names[0])
            for p in pairs:
                a, b = self.records[2 * p].points(0), self.records[2 * p + 1].points(0)
                print("  %3d  %-26s %g + %g = %g" % (p + 1, openings_lib.format_opening(self.openings[p]), a, b, a + b))
        for i in (0, 1):
            times = [t for r in games for t in r.times[i]]
            if times:
                print("Time per move, %s: median %.0f ms, max %.0f ms over %d moves"
                      % (names[i], statistics.median(times), max(times), len(times)))
        if self.args.sprt:
            self.report_sprt(penta, names[0])
        faults = ["game %d: %s" % (g + 1, f) for g in sorted(self.records) for f in self.records[g].faults]
        for fault in faults:
            print("FAULT " + fault)
        if self.stop_reason == "interrupted":
            return 130
        return 1 if faults or self.aborted else 0


def main(argv=None):
    args = parse_args(argv)
    specs = []
    for n in ("1", "2"):
        memory = getattr(args, "memory" + n)
        specs.append(EngineSpec(getattr(args, "name" + n) or "engine" + n, getattr(args, "engine" + n),
                                cwd=getattr(args, "cwd" + n), init=getattr(args, "init" + n),
                                threads=getattr(args, "threads" + n),
                                memory_mb=args.memory_mb if memory is None else memory,
                                hash_mb=getattr(args, "hash" + n), turn_ms=getattr(args, "turn_ms" + n)))
    if specs[0].name == specs[1].name:
        sys.exit("the two engines need different names (--name1, --name2)")
    try:
        if args.openings:
            from_file = openings_lib.read_openings(args.openings)
            pairs = len(from_file) if args.games is None else (args.games + 1) // 2
            opening_list = [from_file[i % len(from_file)] for i in range(pairs)]
        else:
            rng = random.Random(args.seed)
            pairs = (10 if args.games is None else args.games + 1) // 2
            opening_list = [openings_lib.random_opening(args.opening_stones, rng) for _ in range(pairs)]
        for offsets in opening_list:
            openings_lib.place(offsets, args.size)
    except (OSError, ValueError) as e:
        print("selfplay.py: %s" % e, file=sys.stderr)
        return 2
    match = Match(args, specs, opening_list)
    if args.resume:
        try:
            match.resume(matchlog.read_games(args.resume), args.resume)
        except (OSError, ValueError) as e:
            print("selfplay.py: %s" % e, file=sys.stderr)
            return 2
    stop_on_signals()
    match.run()
    return match.summary()


def stop_on_signals():
    """SIGTERM and SIGINT both stop the match with its report; SIGINT too
    when the shell started the tool as a background job, with SIGINT
    ignored."""
    def interrupt(signum, frame):
        # Once: a second signal must not cut the report short.
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        raise KeyboardInterrupt
    signal.signal(signal.SIGINT, interrupt)
    signal.signal(signal.SIGTERM, interrupt)


if __name__ == "__main__":
    sys.exit(main())
