#!/usr/bin/env python3
"""The positions where an opponent left the opening book in match games.

Reads the logs of tools/selfplay.py matches between Tavlik (--name, the
engine's name in the logs; several names may be given, comma-separated) and
another engine, and finds in each game the first position the book does not
hold although the one before it was searched for the book: the opponent's
move left the book's tree, and Tavlik is to move. Such positions, one a
line as offsets from the centre (an openings file), are roots make_book.py
can grow the book from, so that it answers the replies opponents really
play and not only those of its own searches.

A position is written when it came up in at least --min-games games and
Tavlik did not win all of them (with --all, whatever the results), most
points lost first; a comment after each gives the games' results. Positions
of more than --max-stones stones are left out (where the book itself ends,
every game leaves it).

Example:
  python3 tools/book/book_exits.py --name tavlik rapfi-500.log rapfi-1000.log > roots.txt
  python3 tools/book/make_book.py --openings roots.txt --jobs 11
"""
import argparse
import os
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)
sys.path.insert(0, os.path.join(TOOLS, "book"))

from make_book import RECORDS, SIZE, canonical, read_records  # noqa: E402
from matchlib import matchlog  # noqa: E402
from matchlib.openings import format_opening  # noqa: E402

CENTRE = SIZE // 2


def exit_position(game, ours_black, records):
    """The stones of the first position of `game` with Tavlik to move that
    the book does not hold while the position before it is in the records;
    None when Tavlik left the book itself or the game never did."""
    own = 0 if ours_black else 1  # stones before Tavlik's moves, mod 2
    for n in range(len(game.opening or []) + 1, len(game.moves)):
        if n % 2 != own or canonical(game.moves[:n])[0] in records:
            continue
        return game.moves[:n] if canonical(game.moves[: n - 1])[0] in records else None
    return None


def exits(games, names, records):
    """{key: [moves, won, lost, drawn]} over the games Tavlik played."""
    found = {}
    for game in games:
        if not names & {game.black_name, game.white_name}:
            continue
        ours_black = game.black_name in names
        moves = exit_position(game, ours_black, records)
        if moves is None:
            continue
        entry = found.setdefault(canonical(moves)[0], [moves, 0, 0, 0])
        if game.result == "1/2-1/2":
            entry[3] += 1
        else:
            entry[1 if (game.result == "1-0") == ours_black else 2] += 1
    return found


def selected(found, min_games, max_stones, everything):
    """The entries to write, most points lost first."""
    rows = [e for e in found.values() if len(e[0]) <= max_stones and sum(e[1:]) >= min_games]
    if not everything:
        rows = [e for e in rows if e[2] + e[3] > 0]
    return sorted(rows, key=lambda e: (-(e[2] + e[3] / 2), len(e[0])))


def opening_text(moves):
    return format_opening([(x - CENTRE, y - CENTRE) for x, y in moves])


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("logs", nargs="+", metavar="LOG")
    p.add_argument("--name", required=True, help="Tavlik's name in the logs (comma-separated for several)")
    p.add_argument("--records", default=RECORDS, help="the book's record file (default: %(default)s)")
    p.add_argument("--min-games", type=int, default=2)
    p.add_argument("--max-stones", type=int, default=11)
    p.add_argument("--all", action="store_true", help="also the positions where Tavlik won every game")
    args = p.parse_args(argv)
    records = read_records(args.records)
    games = [g for path in args.logs for g in matchlog.read_games(path)]
    for moves, won, lost, drawn in selected(exits(games, set(args.name.split(",")), records),
                                            args.min_games, args.max_stones, args.all):
        print("%s  # won %d, lost %d, drawn %d" % (opening_text(moves), won, lost, drawn))
    return 0


if __name__ == "__main__":
    sys.exit(main())
