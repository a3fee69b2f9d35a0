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


WIN = make_book.PROVEN + 980  # a proven win for the side to move


class BookChoiceTest(unittest.TestCase):
    """The book's move in a searched position once its children's searches
    are known: a tree of the opening, White's three lines A, B and C, and the
    positions after them that were searched (Black to move, Black's score)."""
    ROOT = [(7, 7), (7, 6), (8, 5)]
    A, B, C = (9, 7), (8, 8), (8, 7)

    def records(self, children):
        root = (self.ROOT, self.A, [(self.A, -20, 17), (self.B, -40, 17), (self.C, -60, 16)])
        records = {make_book.canonical(self.ROOT)[0]: root}
        for move, score in children.items():
            moves = self.ROOT + [move]
            records[make_book.canonical(moves)[0]] = (moves, (6, 6), [((6, 6), score, 15)])
        return records

    def test_a_move_proven_lost_by_a_later_search_gives_way(self):
        cases = [
            ("nothing proven: the search's best", {self.A: 30, self.B: 10}, (self.A, -20)),
            ("best refuted: the next line", {self.A: WIN - 2}, (self.B, -40)),
            ("two refuted: the third", {self.A: WIN, self.B: WIN - 4}, (self.C, -60)),
            ("all refuted: the longest defence", {self.A: WIN, self.B: WIN - 8, self.C: WIN - 4}, (self.B, -WIN + 8)),
            ("a win found below", {self.C: -WIN + 6}, (self.C, WIN - 6)),
        ]
        for what, children, expected in cases:
            with self.subTest(what):
                records = self.records(children)
                self.assertEqual(make_book.choose(records[make_book.canonical(self.ROOT)[0]], records), expected)

    def test_repairs_search_a_new_choice_and_a_position_lost_in_every_line(self):
        class Limits:
            max_stones = 11
        new_choice = make_book.repairs(self.records({self.A: WIN}), Limits)
        self.assertEqual(new_choice, [(self.ROOT + [self.B], [])])
        all_lost = make_book.repairs(self.records({self.A: WIN, self.B: WIN, self.C: WIN}), Limits)
        self.assertEqual(all_lost, [(self.ROOT, [self.A, self.B, self.C])])
        blocked_lines = [((10, 10), -30, 15)]
        root = self.records({self.A: WIN})[make_book.canonical(self.ROOT)[0]]
        moves, best, lines = make_book.merged(root, self.ROOT, (10, 10), blocked_lines)
        self.assertEqual((best, [line[0] for line in lines]), (self.A, [self.A, (10, 10), self.B, self.C]))


if __name__ == "__main__":
    unittest.main()
