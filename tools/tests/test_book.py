"""Tests of tools/book/make_book.py's own logic: the records it resumes from,
the key it shares with the engine's table, and which replies the tree
follows. Run with: python3 -m unittest discover tools/tests
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "book"))

import make_book  # noqa: E402


class Args:
    k = 3
    margin = 50


class BookToolTest(unittest.TestCase):
    def test_a_record_reads_back_as_written(self):
        moves, best = [(7, 7), (7, 6), (8, 5)], (9, 7)
        lines = [((9, 7), -19, 17), ((8, 8), -32, 16), ((8, 7), 20950, 16)]
        self.assertEqual(make_book.parse_record(make_book.record_text(moves, best, lines)), (moves, best, lines))

    def test_the_key_ignores_move_order_and_symmetry_but_not_colour(self):
        moves = [(7, 7), (7, 6), (8, 5), (6, 6), (9, 4)]
        key = make_book.canonical(moves)[0]
        reordered = [moves[4], moves[1], moves[2], moves[3], moves[0]]
        self.assertEqual(make_book.canonical(reordered)[0], key)
        for f in make_book.MAPS:
            self.assertEqual(make_book.canonical([f(x, y) for x, y in moves])[0], key)
        recoloured = [moves[1], moves[0]] + moves[2:]
        self.assertNotEqual(make_book.canonical(recoloured)[0], key)

    def test_the_tree_follows_replies_within_the_margin_and_stops_at_proven_results(self):
        moves = [(7, 7), (7, 6), (8, 5)]
        cases = [
            ("close replies", [((9, 7), -19, 17), ((8, 8), -60, 16), ((8, 7), -80, 16)], [(9, 7), (8, 8)]),
            ("one clear move", [((9, 7), 120, 17), ((8, 8), -60, 16)], [(9, 7)]),
            ("proven win", [((9, 7), make_book.PROVEN + 980, 17), ((8, 8), 0, 16)], []),
            ("proven loss", [((9, 7), -make_book.PROVEN - 980, 17)], []),
        ]
        for what, lines, expected in cases:
            with self.subTest(what):
                record = (moves, lines[0][0], lines)
                self.assertEqual(make_book.children(record, Args), [moves + [m] for m in expected])


if __name__ == "__main__":
    unittest.main()
