"""Tests of the VCF solver and the VCF test set (tools/vcf/)."""
import os
import sys
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)

from matchlib import renju  # noqa: E402
from matchlib.renju import BLACK, WHITE  # noqa: E402
from vcf import positions  # noqa: E402
from vcf.replay import BadLine, replay  # noqa: E402
from vcf.solver import Solver  # noqa: E402

# Black: the four on 2,5 (blocked at 2,6) also makes the three 2-4,5 on
# row 5, which then becomes a straight four.
BLACK_FOUR_THREE = """
. . . . . . . . O
. . O . . . . . .
. . X . . . . . .
. . X . . . . . .
. . X . . . . . .
. . . X X . . . .
. . . . . . . . .
. . . . . . . . O
O . . . . . . . O
"""

# White's four on 3,3 has its five point on 4,4, where Black may not block:
# a stone there makes two threes. (The four on 4,4 is blocked on 3,3.)
WHITE_FORBIDDEN_BLOCK = """
. . . . . . . . .
. . . . . . . . .
. . . . X . . . .
. . . . X . . . .
. . X X . . . . .
. . . . . O . . .
. . . . . . O . .
. . . . . . . O .
O . . . . . . . X
"""

# Every four Black could make is a corner of the square, a double four.
FORBIDDEN_SQUARE = """
O . . . . . . . O
. . O . . . O . .
. O . X X X . O .
. . X . . . X . .
. . X . . . X . .
. . X . . . X . .
. O . X X X . O .
. . O . . . O . .
O . . . . . . . O
"""


def swap_colours(text):
    return text.replace("X", "o").replace("O", "X").replace("o", "O")


class SolverTest(unittest.TestCase):
    def test_positions(self):
        cases = [
            # name, board, attacker, fours of the shortest VCF (None: none), its first move
            ("Black four-three", BLACK_FOUR_THREE, BLACK, 2, (2, 5)),
            ("White wins on a forbidden block", WHITE_FORBIDDEN_BLOCK, WHITE, 1, (3, 3)),
            ("White without the forbidden block", WHITE_FORBIDDEN_BLOCK.replace("X X .", ". X ."), WHITE, None, None),
            ("Black's only fours are forbidden", FORBIDDEN_SQUARE, BLACK, None, None),
            ("White's double four is no fault", swap_colours(FORBIDDEN_SQUARE), WHITE, 1, None),
        ]
        solver = Solver()
        for name, text, attacker, fours, first in cases:
            with self.subTest(name):
                board = renju.Board.from_text(text)
                before = [column[:] for column in board.cells]
                line = solver.solve(board, attacker)
                self.assertEqual(board.cells, before, "the board is left as it was")
                self.assertEqual(None if line is None else (len(line) + 1) // 2, fours, "%s\n%s" % (line, text))
                if first:
                    self.assertEqual(line[0], first)

    def test_a_four_of_the_defender_comes_first(self):
        # White's four on column 8 must be blocked on 8,4, which is no four.
        board = renju.Board.from_text(BLACK_FOUR_THREE)
        board.cells[8][5] = board.cells[8][6] = WHITE
        self.assertIsNone(Solver().solve(board, BLACK))


class PositionSetTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.entries = positions.read()

    def test_file_parses_and_holds_both_colours(self):
        colours = [e.attacker for e in self.entries]
        self.assertGreater(colours.count(BLACK), 0)
        self.assertGreater(colours.count(WHITE), 0)
        for entry in self.entries:
            self.assertEqual(positions.parse_line(positions.format_entry(entry)).line, entry.line)

    def test_stored_lines_replay_to_a_win(self):
        picked = self.entries[::max(1, len(self.entries) // 6)]
        picked += [e for e in self.entries if "forbidden-block" in e.tags][:1]
        for entry in picked:
            with self.subTest(moves=len(entry.moves)):
                game = replay(entry.moves, entry.line)
                board = renju.Board()
                for i, (x, y) in enumerate(game):
                    board.cells[x][y] = BLACK if i % 2 == 0 else WHITE
                self.assertTrue(renju.is_win(board, *game[-1]))
                self.assertEqual(BLACK if (len(game) - 1) % 2 == 0 else WHITE, entry.attacker)

    def test_a_wrong_line_is_refused(self):
        entry = self.entries[0]
        elsewhere = next((x, y) for x in range(15) for y in range(15)
                         if (x, y) not in entry.moves + entry.line)
        for name, line in (("cut short", entry.line[:-2]),
                           ("a block elsewhere", entry.line[:1] + [elsewhere] + entry.line[2:])):
            with self.subTest(name), self.assertRaises(BadLine):
                replay(entry.moves, line)


if __name__ == "__main__":
    unittest.main()
