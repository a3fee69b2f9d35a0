"""Tests of the match tool: statistics, openings, the Renju referee, and a
short real match. Run with: python3 -m unittest discover tools/tests
"""
import contextlib
import io
import math
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)
sys.path.insert(0, os.path.join(TOOLS, "tests"))

from matchlib import matchlog, openings, renju, stats  # noqa: E402
from matchlib.engine import Engine  # noqa: E402
from matchlib.game import GameRecord  # noqa: E402
import selfplay  # noqa: E402
from built import built_engine  # noqa: E402


class StatsTest(unittest.TestCase):
    def test_elo_of_known_scores(self):
        for score, elo in ((0.5, 0.0), (0.75, 190.848501887865), (0.25, -190.848501887865),
                           (10 / 11, 400.0), (1.0, math.inf), (0.0, -math.inf)):
            self.assertAlmostEqual(stats.elo_from_score(score), elo, places=6, msg=score)
        self.assertAlmostEqual(stats.score_from_elo(400.0), 10 / 11)

    def test_error_bar_over_pairs(self):
        # 10 pairs split 1-1 and 10 pairs won twice: per-game pair scores
        # 0.5 and 1, mean 0.75, variance 0.0625, standard error
        # 0.25 / sqrt(20); the 95% interval 0.75 -+ 0.10957 is
        # 0.64043 .. 0.85957, that is 100.28 .. 314.72 Elo.
        score, elo, error = stats.elo_with_error([0, 0, 10, 0, 10])
        self.assertAlmostEqual(score, 0.75)
        self.assertAlmostEqual(elo, 190.8485, places=3)
        self.assertAlmostEqual(error, (314.72 - 100.28) / 2, delta=0.05)
        # Every pair the same: no spread, no width.
        self.assertEqual(stats.elo_with_error([0, 0, 7, 0, 0]), (0.5, 0.0, 0.0))
        # An interval that reaches a 100% score has no upper Elo bound.
        self.assertEqual(stats.elo_with_error([0, 0, 0, 1, 1])[2], math.inf)
        self.assertEqual(stats.elo_with_error([3, 0, 0, 0, 0]), (0.0, -math.inf, math.inf))

    def test_spread_over_openings(self):
        # Four openings of two pairs each, mean 0.5 in every case.
        # One opening won twice, one lost twice, two split: the openings'
        # summed deviations are 1, -1, 0, 0, variance 2 / 64 * 4 / 3, so the
        # interval is 0.5 -+ 0.4001, wider than the pair one (0.5 -+ 0.245).
        score, elo, error = stats.elo_error_by_opening([[2, 2], [0, 0], [1, 1], [1, 1]])
        self.assertEqual((score, elo), (0.5, 0.0))
        self.assertAlmostEqual(error, stats.elo_from_score(0.9001), delta=0.2)
        self.assertGreater(error, stats.elo_with_error([2, 0, 4, 0, 2])[2] * 1.9)
        # Every opening alike (each a win and a loss): no spread at all, for
        # all that the pairs differ.
        self.assertEqual(stats.elo_error_by_opening([[2, 0], [2, 0], [0, 2], [0, 2]]), (0.5, 0.0, 0.0))
        # One opening is no sample of openings; empty ones do not count.
        self.assertEqual(stats.elo_error_by_opening([[2, 1, 2], []])[2], math.inf)
        self.assertEqual(stats.elo_error_by_opening([]), (0.5, 0.0, math.inf))

    def test_sprt(self):
        lower, upper = stats.sprt_bounds(0.05, 0.05)
        self.assertAlmostEqual(upper, math.log(19))
        self.assertAlmostEqual(lower, -math.log(19))
        # elo0 0, elo1 10: s0 0.5, s1 0.5143868. Pairs all won twice: the
        # likeliest distribution of mean s puts s on "won twice" and the
        # rest on "lost twice", so LLR = pairs * log(s1 / s0). Pairs all
        # split 1-1: under H0 they are all 1-1, under H1 a share 2 (1 - s1)
        # stays 1-1, so LLR = pairs * log(2 (1 - s1)). (The pseudo-counts
        # move these by about 1%.)
        s1 = stats.score_from_elo(10)
        self.assertAlmostEqual(stats.llr([0, 0, 0, 0, 10], 0, 10), 10 * math.log(s1 / 0.5), delta=0.005)
        self.assertAlmostEqual(stats.llr([0, 0, 10, 0, 0], 0, 10), 10 * math.log(2 * (1 - s1)), delta=0.01)
        cases = (
            ([0, 0, 0, 0, 110], "H1"),         # LLR 3.12
            ([0, 0, 0, 0, 100], None),         # LLR 2.84
            ([0, 0, 110, 0, 0], "H0"),         # LLR -3.2
            ([0, 0, 60, 0, 60], "H1"),         # 75%, LLR 3.40
            ([60, 0, 60, 0, 0], "H0"),
            ([50, 200, 500, 200, 60], None),   # 50.8%, LLR -0.63
        )
        for penta, decision in cases:
            self.assertEqual(stats.sprt_decision(penta, 0, 10, 0.05, 0.05)[1], decision, msg=penta)


class OpeningsTest(unittest.TestCase):
    def test_parse_lines(self):
        cases = (
            ("0,0, 1,0, 2,1", [(0, 0), (1, 0), (2, 1)]),
            (" 0 , 0 ,-1,\t2 ", [(0, 0), (-1, 2)]),
            ("0,0, 1,0,", [(0, 0), (1, 0)]),
            ("0,0, 0,-1  # with a name", [(0, 0), (0, -1)]),
            ("", None),
            ("   # only a comment", None),
        )
        for text, offsets in cases:
            self.assertEqual(openings.parse_opening(text), offsets, msg=text)
        for bad in ("0,0, 1", "a,b", "0,0, 0,0", "0;0"):
            with self.assertRaises(ValueError, msg=bad):
                openings.parse_opening(bad)

    def test_place_on_board(self):
        self.assertEqual(openings.place([(0, 0), (1, -1)], 15), [(7, 7), (8, 6)])
        with self.assertRaises(ValueError):
            openings.place([(0, 0), (8, 0)], 15)

    def test_renju26_file_holds_the_standard_openings(self):
        direct, indirect = openings.standard_renju_openings()
        self.assertEqual((len(direct), len(indirect)), (13, 13))
        found = openings.read_openings(os.path.join(TOOLS, "openings", "renju26.txt"))
        self.assertEqual(len(found), 26)
        classes = [tuple(openings.canonical(o)) for o in found]
        self.assertEqual(len(set(classes)), 26, "two lines are the same opening up to symmetry")
        self.assertEqual(set(classes), {tuple(openings.canonical(o)) for o in direct + indirect})
        self.assertEqual(sum(1 for o in found if o[1] == (0, -1)), 13)

    def test_five_stone_files_grow_every_standard_opening(self):
        standard = {tuple(openings.canonical(o)) for o in openings.read_openings(
            os.path.join(TOOLS, "openings", "renju26.txt"))}
        for name, least in (("renju26x6.txt", 100), ("renju26x24.txt", 600)):
            found = openings.read_openings(os.path.join(TOOLS, "openings", name))
            self.assertGreater(len(found), least, msg=name)
            for o in found:
                self.assertEqual(len(o), 5, msg=o)
                openings.place(o, 15)
            self.assertEqual({tuple(openings.canonical(o[:3])) for o in found}, standard, msg=name)
            self.assertEqual(len({tuple(openings.canonical(o)) for o in found}), len(found),
                             "%s: two lines are the same opening up to symmetry" % name)

    @unittest.skipUnless(built_engine(), "the engine is not built")
    def test_variants_extend_the_given_openings(self):
        # Kansei is symmetric: its best fourth stones come in mirror pairs,
        # of which one each is kept.
        with tempfile.TemporaryDirectory() as scratch:
            source = os.path.join(scratch, "one.txt")
            with open(source, "w") as f:
                f.write("0,0, 0,-1, 0,-2\n")
            run = subprocess.run([sys.executable, os.path.join(TOOLS, "openings", "variants.py"), "--engine",
                                  built_engine(), "--openings", source, "--depth", "4", "--white", "3",
                                  "--black", "1", "--max-ev", "100000"],
                                 capture_output=True, text=True, timeout=300)
            self.assertEqual(run.returncode, 0, msg=run.stdout + run.stderr)
            with open(os.path.join(scratch, "out.txt"), "w") as f:
                f.write(run.stdout)
            grown = openings.read_openings(os.path.join(scratch, "out.txt"))
        self.assertEqual(len(grown), 3, msg=run.stdout)
        for o in grown:
            self.assertEqual(o[:3], [(0, 0), (0, -1), (0, -2)])
        self.assertEqual(len({tuple(openings.canonical(o)) for o in grown}), 3, msg=run.stdout)
        self.assertIn("# 3 openings", run.stdout)


def board_with_point(text):
    """A board drawn as text with the point under test marked '*'."""
    rows = text.strip().splitlines()
    for y, row in enumerate(rows):
        if "*" in row.replace(" ", ""):
            point = (row.replace(" ", "").index("*"), y)
    return renju.Board.from_text(text.replace("*", ".")), point


class RefereeTest(unittest.TestCase):
    CASES = (
        # (name, board with the Black move '*', forbidden?)
        ("exact five", """
            .........
            .........
            .........
            .........
            .XXXX*...
            .........
            .........
            .........
            .........""", False),
        ("overline", """
            .........
            .........
            .........
            .........
            .XXX*XX..
            .........
            .........
            .........
            .........""", True),
        ("five beats an overline on another line", """
            ....X....
            ....X....
            ....X....
            ....X....
            .XXX*XX..
            .........
            .........
            .........
            .........""", False),
        ("straight four alone", """
            .........
            .........
            .........
            .........
            ..XXX*...
            .........
            .........
            .........
            .........""", False),
        ("double four on two lines", """
            ....O....
            ....X....
            ....X....
            ....X....
            OXXX*....
            .........
            .........
            .........
            .........""", True),
        ("double four on one line", """
            .........
            .........
            .........
            .........
            .X.X*X.X.
            .........
            .........
            .........
            .........""", True),
        ("four and three", """
            .........
            ....X....
            ....X....
            ....X....
            ..XX*....
            .........
            .........
            .........
            .........""", False),
        ("double three", """
            .........
            .........
            ....X....
            ....X....
            ..XX*....
            .........
            .........
            .........
            .........""", True),
        ("a three blocked by White is no three", """
            .........
            .........
            ....X....
            ....X....
            .OXX*....
            .........
            .........
            .........
            .........""", False),
        ("a three that could only make a straight four into an overline", """
            .........
            .........
            ....X....
            ....X....
            X..X*X..X
            .........
            .........
            .........
            .........""", False),
        ("split three and three", """
            .........
            .........
            ....X....
            .........
            ...X*X...
            ....X....
            .........
            .........
            .........""", True),
        # The vertical X.*X can only grow at the point above '*', and that
        # point is itself forbidden (two threes there once '*' stands), so
        # '*' makes one real three.
        ("three whose only extension is forbidden", """
            ...........
            ...........
            ....XX.....
            ..XX.......
            ..XX*......
            ....X......
            ...........
            ...........
            ...........
            ...........
            ...........""", False),
    )

    def test_cases(self):
        for name, text, forbidden in self.CASES:
            board, (x, y) = board_with_point(text)
            self.assertEqual(renju.is_forbidden(board, x, y), forbidden, msg=name)

    def test_winning_rows(self):
        board = renju.Board.from_text("""
            .......
            XXXXXX.
            OOOOOO.
            .......
            .......
            .......
            .......""")
        self.assertFalse(renju.is_win(board, 0, 1), "Black's six is no win")
        self.assertTrue(renju.is_win(board, 0, 2), "White's six wins")
        self.assertFalse(renju.makes_five(board, 6, 1, renju.BLACK))
        self.assertTrue(renju.makes_five(board, 6, 2, renju.WHITE))

    @unittest.skipUnless(built_engine(), "the engine is not built")
    def test_agrees_with_the_engine_on_random_positions(self):
        """Dense random positions around the centre, compared point by point
        with the engine's YXSHOWFORBID. Positions where Black already has a
        five to make are left out: a game never goes on from there."""
        rng = random.Random(7)
        engine = Engine([built_engine()], tempfile.gettempdir())
        engine.send("START 15")
        self.assertEqual(engine.read_answer(10, wanted="OK"), "OK")
        compared = forbidden_seen = 0
        try:
            while compared < 150:
                board, stones = random_position(rng)
                if any(board.empty(x, y) and renju.makes_five(board, x, y, renju.BLACK)
                       for x in range(15) for y in range(15)):
                    continue
                engine.send("YXBOARD")
                for x, y, colour in stones:
                    engine.send("%d,%d,%d" % (x, y, 1 if colour == renju.BLACK else 2))
                engine.send("DONE")
                engine.send("YXSHOWFORBID")
                line = engine.read_answer(10)
                digits = line[len("FORBID "):].rstrip(".")
                theirs = {(int(digits[i:i + 2]), int(digits[i + 2:i + 4])) for i in range(0, len(digits) - 3, 4)}
                ours = renju.forbidden_points(board)
                drawing = "\n".join("".join(".XO"[board.cells[x][y]] for x in range(15)) for y in range(15))
                self.assertEqual(ours, theirs, msg="\n" + drawing)
                compared += 1
                forbidden_seen += len(ours)
        finally:
            self.assertEqual(engine.close(), 0)
        self.assertGreater(forbidden_seen, 100)


def random_position(rng):
    """Up to 20 stones of each colour on the central 9x9, no five on it."""
    board = renju.Board(15)
    stones = []
    while len(stones) < 40:
        x, y = 7 + rng.randint(-4, 4), 7 + rng.randint(-4, 4)
        if not board.empty(x, y):
            continue
        colour = renju.BLACK if len(stones) % 2 == 0 else renju.WHITE
        board.cells[x][y] = colour
        if max(renju.run_length(board, x, y, dx, dy) for dx, dy in renju.DIRECTIONS) >= 5:
            board.cells[x][y] = renju.EMPTY
            continue
        stones.append((x, y, colour))
    return board, stones


def run_match(opening_line, *arguments):
    """Runs selfplay.py on one opening (both colours) in a scratch folder;
    returns (the finished process, the log text)."""
    with tempfile.TemporaryDirectory() as scratch:
        opening_file = os.path.join(scratch, "one.txt")
        with open(opening_file, "w") as f:
            f.write("# one opening\n%s\n" % opening_line)
        log = os.path.join(scratch, "games.log")
        run = subprocess.run([sys.executable, os.path.join(TOOLS, "selfplay.py"), "--openings", opening_file,
                              "--log", log] + list(arguments), capture_output=True, text=True, timeout=300)
        with open(log) as f:
            return run, f.read()


class AdjudicationTest(unittest.TestCase):
    """Each way an engine can fail loses the game, is reported as a fault
    of that engine and makes the exit status 1."""

    def test_faults(self):
        fake = os.path.join(TOOLS, "tests", "fake_engine.py")
        plain = "0,0, 1,-1, -1,1"
        # Black to move; 7,7 would make two open threes.
        double_three = "-2,0, 5,5, -1,0, 5,6, 0,-2, 6,5, 0,-1, 6,6"
        cases = (
            ("centre", plain, "played on an occupied point 7,7"),
            ("centre", double_three, "played on a forbidden point 7,7"),
            ("crash", plain, "crashed (exit 3)"),
            ("hang", plain, "did not answer (hang)"),
            ("late", plain, "answered late"),
            ("garbage", plain, "bad answer 'hello'"),
        )
        for mode, opening, fault in cases:
            run, log = run_match(opening, "--engine1", "%s %s %s" % (sys.executable, fake, mode), "--name1", "bad",
                                 "--engine2", "%s %s good" % (sys.executable, fake), "--name2", "good",
                                 "--turn-ms", "100", "--hang-s", "0.5")
            self.assertEqual(run.returncode, 1, msg=mode + "\n" + run.stdout + run.stderr)
            self.assertIn("FAULT game 1: bad: " + fault, run.stdout, msg=mode)
            self.assertIn("bad (Black) - good (White) 0-1", run.stdout, msg=mode)


    def test_time_odds_give_each_engine_its_own_turn_time(self):
        # "slow" sleeps half the turn time it is told; "late" sleeps 0.3 s.
        fake = os.path.join(TOOLS, "tests", "fake_engine.py")
        plain = "0,0, 1,-1, -1,1"
        run, _ = run_match(plain, "--engine1", "%s %s slow" % (sys.executable, fake), "--name1", "slow",
                           "--engine2", "%s %s good" % (sys.executable, fake), "--name2", "good",
                           "--turn-ms", "50", "--turn-ms1", "200", "--concurrency", "2")
        self.assertIn("slow vs good: 2 games, 200 / 50 ms per move", run.stdout)
        median = re.search(r"Time per move, slow: median (\d+) ms", run.stdout)
        self.assertGreaterEqual(int(median.group(1)), 90, msg=run.stdout)   # told 200, not 50
        self.assertNotIn("answered late", run.stdout)

        # A long match turn does not cover an engine held to a shorter one.
        run, _ = run_match(plain, "--engine1", "%s %s good" % (sys.executable, fake), "--name1", "good",
                           "--engine2", "%s %s late" % (sys.executable, fake), "--name2", "late",
                           "--turn-ms", "1000", "--turn-ms2", "200", "--hang-s", "0.5")
        self.assertIn("FAULT game 1: late: answered late", run.stdout, msg=run.stdout)

    def test_only_forbidden_points_left_is_a_draw(self):
        # A self-play game that filled 224 points; the last one, 1,13, is
        # forbidden to Black, who is to move: whatever Black plays, a draw.
        fake = os.path.join(TOOLS, "tests", "fake_engine.py")
        run, log = run_match(FULL_BUT_FORBIDDEN, "--engine1", "%s %s good" % (sys.executable, fake),
                             "--engine2", "%s %s good" % (sys.executable, fake), "--games", "1",
                             "--turn-ms", "100", "--hang-s", "0.5")
        self.assertEqual(run.returncode, 0, msg=run.stdout + run.stderr)
        self.assertIn("1/2-1/2: no legal point for Black, 224 stones", run.stdout)
        self.assertNotIn("FAULT", run.stdout)


FULL_BUT_FORBIDDEN = (
    "0,0, 0,-1, 2,0, 1,-2, -1,3, -1,0, -2,1, 3,-2, 2,-3, 2,-1, 1,1, 0,2, -1,-1, -2,-2, 3,0, 0,-2, -1,-2, "
    "4,-3, 1,0, 4,0, 4,-2, 1,2, 2,2, 3,3, -2,2, -1,1, -2,0, -2,3, -3,0, -2,-1, 2,3, 0,4, -3,-2, 0,5, 0,3, "
    "-4,-1, -3,2, -5,-1, -1,-3, 2,4, -6,-1, -3,1, 1,5, 3,-1, 5,1, 5,-1, 6,-1, 3,5, 1,3, 1,-3, 0,-4, 5,-4, "
    "6,-5, -1,-5, 1,-4, 3,4, 1,4, -1,2, 3,2, 3,-4, 2,-4, -2,-4, -2,-5, -4,-2, -3,-3, -4,-3, -4,-4, 2,-5, "
    "5,-2, -5,1, -5,0, 4,-5, -4,1, -7,-2, 3,-5, -3,4, -4,5, 6,-3, 3,-6, 3,6, 3,7, -4,2, -6,-2, -3,-1, 1,-6, "
    "-6,0, -3,3, -4,4, 1,6, 1,7, -6,4, 0,-6, -6,2, -6,-4, -6,5, -6,3, -5,-3, -3,-5, 5,2, 4,4, 6,3, 5,4, "
    "6,4, 5,3, 2,6, 4,1, 6,2, 4,2, 4,3, 6,5, 5,5, -4,3, -2,6, -1,6, -2,5, -7,0, -2,4, 4,-4, 4,-6, 3,-3, "
    "7,-3, -7,-1, -7,1, 5,-6, 5,-5, -7,-4, -7,-3, 3,-7, -5,-6, -1,-4, -3,-6, -6,-6, -4,-5, -3,5, -5,-5, "
    "7,-4, 6,-4, 1,-1, 4,-1, -5,-4, 0,1, -2,-7, 7,3, 4,6, -2,-3, -3,-4, -3,7, -5,2, -6,1, -4,7, -5,5, 2,1, "
    "-4,6, -7,3, 0,-3, 3,1, 2,-2, -3,-7, -4,-7, 7,2, -1,4, -4,0, 5,0, 7,0, 0,-5, 0,6, 1,-5, -6,-5, 2,5, "
    "5,-7, 2,-7, 7,-1, 6,6, -7,5, 7,1, 4,-7, -7,6, -6,-3, -6,-7, 7,7, -5,4, -1,5, -5,-2, -5,3, -1,-7, 6,-7, "
    "7,-7, 5,-3, 4,5, -1,-6, 0,7, 2,-6, 6,-2, -2,-6, 5,6, -4,-6, -3,6, 0,-7, 2,7, 6,7, 7,4, -1,7, -5,7, "
    "6,0, 6,1, -7,-5, -2,7, -7,-6, 6,-6, 7,-2, 1,-7, -7,2, 7,5, -7,4, 7,-5, 5,7, -6,7, 7,-6, 4,7, -7,7, "
    "-5,-7, 7,6, -5,6, -7,-7")


class SprtStopTest(unittest.TestCase):
    def test_a_pair_finished_after_the_decision_does_not_undo_it(self):
        # Pairs scored 0, 1, 1, 1, 2, 0, ... take the LLR below the lower
        # bound after 176 pairs; a won pair under way at that moment lifts it
        # back above, but the match stopped on H0 and must report H0.
        args = selfplay.parse_args(["--engine1", "a", "--engine2", "b", "--sprt", "0,10", "--turn-ms", "100"])
        match = selfplay.Match(args, [selfplay.EngineSpec("new", "a"), selfplay.EngineSpec("old", "b")],
                               [[(0, 0)]] * 200)
        # Winner of each game of a pair (engine 0 or 1, None for a draw) by
        # engine 0's half-points in the pair.
        winners = {0: (1, 1), 1: (None, 1), 2: (0, 1), 3: (0, None), 4: (0, 0)}
        pattern = [0, 2, 2, 2, 4, 0, 2, 0, 2, 1, 3, 0]
        scores = [pattern[i % len(pattern)] for i in range(176)] + [4]
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            for pair, half_points in enumerate(scores):
                for game, winner in zip((2 * pair, 2 * pair + 1), winners[half_points]):
                    record = GameRecord(game % 2, [(0, 0)])
                    record.winner = winner
                    match.finish(game, record)
                if pair == 175:
                    self.assertEqual(match.stop_reason, "SPRT accepted H0")
            self.assertEqual(match.pentanomial(), [59, 14, 74, 14, 16])
            match.summary()
        sprt = [line for line in out.getvalue().splitlines() if line.startswith("SPRT elo0")]
        self.assertEqual(len(sprt), 1, msg=out.getvalue())
        self.assertIn("H0 accepted", sprt[0])
        self.assertIn("decided after 176 pairs", sprt[0])
        self.assertIn("over all 177", sprt[0])


class InterruptTest(unittest.TestCase):
    def test_sigterm_and_an_ignored_sigint_stop_the_match_with_its_report(self):
        # The match runs as a background job would: SIGINT ignored when it
        # starts. Either signal must end it with the report and status 130.
        fake = "%s %s late" % (sys.executable, os.path.join(TOOLS, "tests", "fake_engine.py"))
        for sig in (signal.SIGTERM, signal.SIGINT):
            with tempfile.TemporaryDirectory() as scratch:
                log = os.path.join(scratch, "games.log")
                match = subprocess.Popen(
                    [sys.executable, os.path.join(TOOLS, "selfplay.py"), "--engine1", fake, "--engine2", fake,
                     "--name1", "a", "--name2", "b", "--turn-ms", "1000", "--games", "4", "--log", log],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                    preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_IGN))
                while not os.path.exists(log):     # the log opens once the signals are set up
                    self.assertIsNone(match.poll())
                    time.sleep(0.05)
                match.send_signal(sig)
                out, err = match.communicate(timeout=60)
                self.assertEqual(match.returncode, 130, msg="%s\n%s%s" % (sig, out, err))
                self.assertIn("a vs b: 0 games, 1000 ms per move (stopped: interrupted)", out)


class ResumeTest(unittest.TestCase):
    FAKE = "%s %s good" % (sys.executable, os.path.join(TOOLS, "tests", "fake_engine.py"))

    def match(self, scratch, *arguments, openings_text="0,0\n0,0, 1,1\n"):
        opening_file = os.path.join(scratch, "openings.txt")
        with open(opening_file, "w") as f:
            f.write(openings_text)
        return subprocess.run([sys.executable, os.path.join(TOOLS, "selfplay.py"), "--engine1", self.FAKE,
                               "--engine2", self.FAKE, "--openings", opening_file, "--turn-ms", "1000"]
                              + list(arguments), capture_output=True, text=True, timeout=300)

    @staticmethod
    def results(log):
        return [(g.number, g.black_name, g.result, g.moves) for g in matchlog.read_games(log)]

    def test_a_match_cut_short_goes_on_where_it_ended(self):
        with tempfile.TemporaryDirectory() as scratch:
            whole, cut = os.path.join(scratch, "whole.log"), os.path.join(scratch, "cut.log")
            # The fakes lose every game on a forbidden point: status 1 for the faults.
            full = self.match(scratch, "--name1", "a", "--name2", "b", "--log", whole)
            self.assertEqual(full.returncode, 1, msg=full.stdout + full.stderr)
            self.assertIn("Spread over openings: +- 0.0 (95%, the 2 openings", full.stdout)
            # The log of a match killed while writing game 4: three whole games.
            with open(whole) as f:
                text = f.read()
            with open(cut, "w") as f:
                f.write(text[:text.index("game 4/4")] + "game 4/4: pair 2, b (Bla")
            resumed = self.match(scratch, "--name1", "a", "--name2", "b", "--resume", cut, "--log", cut,
                                 "--sprt", "0,10")
            self.assertEqual(resumed.returncode, 1, msg=resumed.stdout + resumed.stderr)
            self.assertEqual(resumed.stdout.count("FAULT game"), 4)
            self.assertIn("resumed 3 games from", resumed.stdout)
            played = [line for line in resumed.stdout.splitlines() if line.startswith("game ")]
            self.assertEqual([line.split(":")[0] for line in played], ["game 4/4"])
            self.assertIn("SPRT: LLR", resumed.stdout.split("game 4/4")[1])
            self.assertIn("after 2 pairs", resumed.stdout)
            score = [line for line in full.stdout.splitlines() if line.startswith("Score of a")]
            self.assertIn(score[0], resumed.stdout)
            self.assertEqual(self.results(cut), self.results(whole))

    def test_a_log_of_another_match_is_refused_and_kept(self):
        with tempfile.TemporaryDirectory() as scratch:
            log = os.path.join(scratch, "games.log")
            self.assertEqual(self.match(scratch, "--name1", "a", "--name2", "b", "--log", log).returncode, 1)
            with open(log) as f:
                before = f.read()
            cases = [
                (["--name1", "a", "--name2", "c"], {}, "not a game between a and c"),
                (["--name1", "b", "--name2", "a"], {}, "this match plays b Black after 0,0"),
                (["--name1", "a", "--name2", "b"], {"openings_text": "0,0\n1,1\n"},
                 "game 3 of %s has a Black after 0,0, 1,1; this match plays a Black after 1,1" % log),
                (["--name1", "a", "--name2", "b", "--games", "2"], {}, "beyond this match's 2 games"),
            ]
            for arguments, options, message in cases:
                run = self.match(scratch, *arguments, "--resume", log, "--log", log, **options)
                self.assertEqual(run.returncode, 2, msg=run.stdout + run.stderr)
                self.assertIn(message, run.stderr)
                with open(log) as f:
                    self.assertEqual(f.read(), before)


@unittest.skipUnless(built_engine(), "the engine is not built")
class ShortMatchTest(unittest.TestCase):
    def test_two_games_one_opening_both_colours(self):
        run, log = run_match("0,0, 1,-1, -1,1", "--engine1", built_engine(), "--engine2", built_engine(),
                             "--name1", "first", "--name2", "second", "--turn-ms", "50", "--slack-ms", "1000")
        self.assertEqual(run.returncode, 0, msg=run.stdout + run.stderr)
        self.assertIn("first vs second: 2 games", run.stdout)
        self.assertIn("pentanomial over 1 game pairs", run.stdout)
        self.assertNotIn("Spread over openings", run.stdout)   # one opening
        games = [line for line in log.splitlines() if line.startswith("game ")]
        self.assertEqual(len(games), 2, msg=log)
        self.assertIn("first (Black) - second (White)", games[0])
        self.assertIn("second (Black) - first (White)", games[1])
        self.assertEqual(log.count("moves: 7,7 8,6 6,8"), 2, msg=log)

if __name__ == "__main__":
    unittest.main()
