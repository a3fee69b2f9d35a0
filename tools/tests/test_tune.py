"""Tests of the evaluation-weight tuner's input (tools/tune/)."""
import os
import subprocess
import sys
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, os.path.join(TOOLS, "tune"))
sys.path.insert(0, TOOLS)

import games  # noqa: E402
from matchlib import matchlog  # noqa: E402

# As selfplay.py --log writes games: a win for each colour, a full board, and
# two games the tuner must not learn from (an illegal move, a late answer).
LOG = """\
game 1/6: pair 1, a (Black) - b (White) 1-0: five, 9 stones
  opening: 0,0, 0,-1, 0,-2
  moves: 7,7 7,6 7,5 8,8 6,6 9,9 5,5 10,10 4,4
game 2/6: pair 1, b (Black) - a (White) 0-1: five, 10 stones
  opening: 0,0, 0,-1, 0,-2
  moves: 7,7 7,6 7,5 6,6 0,0 5,5 0,1 4,4 0,2 3,3
game 3/6: pair 2, a (Black) - b (White) 1/2-1/2: full board, 225 stones
  opening: 0,0, 1,-1
  moves: 7,7 8,6
game 4/6: pair 2, b (Black) - a (White) 0-1: illegal move 7,7 by b, 4 stones
  opening: 0,0, 1,-1
  moves: 7,7 8,6 6,6 9,9
game 5/6: pair 3, a (Black) - b (White) 0-1: late answer by a (412 ms), 3 stones
  opening: 0,0, 1,-1
  moves: 7,7 8,6 6,6
"""

# A game line of 57 stones, from a match between two versions of the engine.
LONG_GAME = ("1 3 7,7 8,6 6,7 8,8 6,5 7,5 6,4 6,6 5,7 8,7 8,5 7,4 4,6 4,7 6,3 5,5 7,2 7,6 9,6 8,9 8,10 6,2 9,4 8,3 "
             "10,3 9,5 5,4 4,5 10,2 11,2 10,4 10,1 12,4 13,4 10,6 10,5 9,0 8,1 11,5 12,3 14,5 9,2 11,0 9,7 11,6 10,8 "
             "11,9 12,6 11,4 8,4 11,3 11,7 9,1 8,0 13,5")


class GameLines(unittest.TestCase):
    def test_finished_games_with_their_result_for_black_and_opening_size(self):
        self.assertEqual(list(games.gameLines(matchlog.parse_games(LOG.splitlines()))), [
            "1 3 7,7 7,6 7,5 8,8 6,6 9,9 5,5 10,10 4,4",
            "0 3 7,7 7,6 7,5 6,6 0,0 5,5 0,1 4,4 0,2 3,3",
            "0.5 2 7,7 8,6",
        ])


@unittest.skipUnless(os.path.exists(os.path.join(ROOT, "build/test/tavlik-tune")), "tavlik-tune not built")
class Tuner(unittest.TestCase):
    def run_tuner(self, text):
        return subprocess.run([os.path.join(ROOT, "build/test/tavlik-tune"), "20"], input=text,
                              capture_output=True, text=True, timeout=60)

    def test_fits_and_prints_the_weights(self):
        # The long game's positions reach the late weights; the tuner refuses
        # to fit where its model and the engine's evaluation disagree.
        lines = list(games.gameLines(matchlog.parse_games(LOG.splitlines()))) + [LONG_GAME]
        result = self.run_tuner("\n".join(lines * 5) + "\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("constexpr EvalWeights EARLY_WEIGHTS = {", result.stdout)
        self.assertIn("constexpr EvalWeights LATE_WEIGHTS = {", result.stdout)
        self.assertIn("held-out error, fitted weights", result.stdout)
        self.assertIn("without the White-to-move constant", result.stdout)

    def test_a_line_broken_midway_adds_no_position(self):
        lines = list(games.gameLines(matchlog.parse_games(LOG.splitlines()))) * 5
        whole = self.run_tuner("\n".join(lines) + "\n")
        broken = self.run_tuner("\n".join(lines + [lines[1] + " 7,7 8,8"]) + "\n")
        self.assertEqual(broken.returncode, 0, broken.stderr)
        self.assertEqual(broken.stdout.splitlines()[0], whole.stdout.splitlines()[0])

    def test_refuses_too_few_games(self):
        result = self.run_tuner("1 3 7,7 7,6 7,5\nnot a game\n0 3 7,7 7,7\n")
        self.assertEqual(result.returncode, 1)
        self.assertIn("too few games", result.stderr)


@unittest.skipUnless(os.path.exists(os.path.join(ROOT, "build/test/tavlik-score")), "tavlik-score not built")
class SearchScores(unittest.TestCase):
    """tavlik-score scores the tuner's positions with the search; the tuner fits to those scores."""

    def run_tool(self, name, args, text):
        return subprocess.run([os.path.join(ROOT, "build/test", name)] + args, input=text,
                              capture_output=True, text=True, timeout=60)

    def test_scored_positions_are_the_tuners_positions_and_fit(self):
        lines = list(games.gameLines(matchlog.parse_games(LOG.splitlines())))
        scored = self.run_tool("tavlik-score", ["2", "1"], "\n".join(lines) + "\n")
        self.assertEqual(scored.returncode, 0, scored.stderr)
        rows = scored.stdout.splitlines()
        self.assertTrue(rows)
        for row in rows:
            words = row.split()
            self.assertEqual(words[0], "search")
            int(words[1])
            # the moves are a prefix of one of the games, from its opening on
            self.assertTrue(any(line.split()[2:][:len(words) - 4] == words[4:] for line in lines), row)
            self.assertGreaterEqual(len(words) - 4, int(words[3]))
        # one shard of two and the other hold the whole set between them
        halves = [self.run_tool("tavlik-score", ["2", "1", str(k), "2"], "\n".join(lines) + "\n").stdout.splitlines()
                  for k in (0, 1)]
        self.assertEqual(sorted(halves[0] + halves[1]), sorted(rows))
        fit = self.run_tool("tavlik-tune", ["20"], "\n".join(rows * 5) + "\n")
        self.assertEqual(fit.returncode, 0, fit.stderr)
        self.assertIn("K 1799.1", fit.stdout)
        self.assertIn("White to move (not in the engine): 0", fit.stdout)

    def test_refuses_mixed_input_and_bad_arguments(self):
        mixed = self.run_tool("tavlik-tune", ["20"], "search 10 1 3 7,7 7,6 7,5\n1 3 7,7 7,6 7,5\n")
        self.assertEqual(mixed.returncode, 1)
        self.assertIn("cannot be mixed", mixed.stderr)
        for args in ([], ["0", "1"], ["2", "1", "2", "2"]):
            self.assertEqual(self.run_tool("tavlik-score", args, "").returncode, 1, args)


@unittest.skipUnless(os.path.exists(os.path.join(ROOT, "build/test/tavlik-policy")), "tavlik-policy not built")
class QuietOrderFit(unittest.TestCase):
    def run_fit(self, text, stage="quiet"):
        return subprocess.run([os.path.join(ROOT, "build/test/tavlik-policy"), stage, "20"], input=text,
                              capture_output=True, text=True, timeout=60)

    def test_fits_and_prints_the_odds_of_each_stage(self):
        # White blocks Black's open three 7,7 8,7 9,7 at 6,7: a defence move.
        lines = list(games.gameLines(matchlog.parse_games(LOG.splitlines()))) + ["1 3 7,7 0,0 8,7 0,14 9,7 6,7 5,5"]
        for stage in ("quiet", "threat", "defence"):
            result = self.run_fit("\n".join(lines * 5) + "\n", stage)
            self.assertEqual(result.returncode, 0, stage + ": " + result.stderr)
            self.assertIn("},  // opponent code", result.stdout)
            self.assertIn("played move first", result.stdout)

    def test_refuses_too_few_games_and_an_unknown_stage(self):
        result = self.run_fit("1 3 7,7 7,6 7,5\nnot a game\n")
        self.assertEqual(result.returncode, 1)
        self.assertIn("too few games", result.stderr)
        self.assertEqual(self.run_fit("", "captures").returncode, 2)


if __name__ == "__main__":
    unittest.main()
