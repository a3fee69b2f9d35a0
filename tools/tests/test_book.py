"""Tests of tools/book/make_book.py's own logic: the records it resumes from,
the key it shares with the engine's table, and which replies the tree
follows; and of book_exits.py, which finds where match games left the book. Run with: python3 -m unittest discover tools/tests
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "book"))

import book_exits  # noqa: E402
import make_book  # noqa: E402
from matchlib.matchlog import LoggedGame  # noqa: E402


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

    def test_a_level_takes_its_roots_first_and_caps_only_the_followed_positions(self):
        root = [(7, 7), (7, 6), (8, 5), (9, 7)]
        mirrored = [(7, 7), (7, 8), (8, 9), (9, 7)]  # the same position upside down
        followed = [[(7, 7), (7, 6), (8, 5), m] for m in [(8, 8), (8, 7), (6, 6)]]
        cases = [
            ("roots, then followed", [root], followed, 2, [root] + followed[:2]),
            ("a root is never capped", [root, root[:3] + [(6, 6)]], followed, 0, [root, root[:3] + [(6, 6)]]),
            ("a repeat counts once", [root], [mirrored] + followed, 1, [root, followed[0]]),
            ("no roots", [], followed, 300, followed),
        ]
        for what, roots, level, cap, expected in cases:
            with self.subTest(what):
                self.assertEqual(make_book.level_positions(roots, level, cap), expected)


class BookExitsTest(unittest.TestCase):
    """Where the opponent left the book: a book of the opening (White to
    move), White's two lines there, and Black's one reply to the first."""
    OPENING = [(7, 7), (7, 6), (8, 5)]
    BOOK = [OPENING, OPENING + [(9, 7)], OPENING + [(8, 8)], OPENING + [(9, 7), (6, 6)]]

    def records(self):
        return {make_book.canonical(moves)[0]: (moves, (0, 0), []) for moves in self.BOOK}

    def game(self, black, white, result, moves):
        game = LoggedGame(1, black, white, result, "five")
        game.opening, game.moves = [(0, 0), (0, -1), (1, -2)], self.OPENING + moves
        return game

    def test_the_first_position_the_opponent_reached_outside_the_book(self):
        rest = [(1, 1), (2, 2), (3, 3)]
        cases = [
            ("Tavlik Black, White's move out", "tav", "rapfi", [(6, 8)] + rest, self.OPENING + [(6, 8)]),
            ("Tavlik White, Black's reply out", "rapfi", "tav", [(9, 7), (5, 5)] + rest,
             self.OPENING + [(9, 7), (5, 5)]),
            ("Tavlik Black, White's second move out", "tav", "rapfi", [(9, 7), (6, 6), (5, 5)] + rest,
             self.OPENING + [(9, 7), (6, 6), (5, 5)]),
            ("Tavlik White left it itself", "rapfi", "tav", [(6, 8)] + rest, None),
            ("Tavlik Black left it itself", "tav", "rapfi", [(9, 7), (5, 5)] + rest, None),
        ]
        for what, black, white, moves, expected in cases:
            with self.subTest(what):
                game = self.game(black, white, "1-0", moves)
                self.assertEqual(book_exits.exit_position(game, black == "tav", self.records()), expected)

    def test_results_are_counted_for_tavlik_and_the_losses_come_first(self):
        out, other = [(9, 7), (1, 1), (2, 2)], [(8, 8), (1, 1), (2, 2)]  # Black's replies out of the book
        games = [
            self.game("rapfi", "tav", "1-0", out),
            self.game("rapfi", "tav", "1/2-1/2", out),
            self.game("rapfi", "tav", "0-1", other),
            self.game("rapfi", "tav", "0-1", other),
            self.game("rapfi", "someone", "1-0", out),  # not Tavlik's game
        ]
        found = book_exits.exits(games, {"tav"}, self.records())
        rows = [(e[0][3], e[1:]) for e in book_exits.selected(found, 2, 11, everything=True)]
        self.assertEqual(rows, [((9, 7), [0, 1, 1]), ((8, 8), [2, 0, 0])])
        self.assertEqual(len(book_exits.selected(found, 2, 11, everything=False)), 1)
        self.assertEqual(book_exits.selected(found, 3, 11, everything=True), [])
        self.assertEqual(book_exits.selected(found, 2, 4, everything=True), [])
        self.assertEqual(book_exits.opening_text(self.OPENING), "0,0, 0,-1, 1,-2")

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
