#!/usr/bin/env python3
"""Builds the VCF test set from self-play games.

Reads the game logs of tools/selfplay.py --log (their "moves:" lines), and
for every position of every game asks the solver whether the side to move
wins by continuous fours. Keeps the positions where it does, with no five
to make at once and at least --min-fours fours, once each (the same stones
reached by another move order count once), checks every kept line by
playing it out with the referee, and writes the set (see positions.py for
the format).

Tags of a position:
  forbidden-block  White's last four is won because Black's block there is
                   forbidden
  forbidden-four   Black, on its line, has a four that is forbidden (a
                   double four, or a four with two threes) and must go
                   around it

With --merge the arguments are sets made before (by separate runs over
separate logs, say); their positions are taken once each, every line is
checked again, and the counts of the parts are summed in the header.

Example:
  nice -n 19 python3 tools/selfplay.py --openings tools/openings/renju26.txt \\
      --games 52 --turn-ms 50 --slack-ms 200 --log games.log
  nice -n 19 python3 tools/vcf/harvest.py games.log > set.txt
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from matchlib import renju  # noqa: E402
from matchlib.renju import BLACK, WHITE  # noqa: E402

from vcf import positions  # noqa: E402
from vcf.replay import replay  # noqa: E402
from vcf.solver import Solver, Unknown, board_from_moves, four_candidates, five_points, fours_in  # noqa: E402


def read_games(path):
    """The move lists of a selfplay log."""
    games = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("moves:"):
                games.append([tuple(int(v) for v in m.split(",")) for m in line[len("moves:"):].split()])
    return games


def forbidden_fours(moves, line):
    """Whether Black, at one of its turns on the line, has a four point
    that is forbidden."""
    board = board_from_moves(moves)
    for i, (x, y) in enumerate(line):
        if i % 2 == 0:
            for px, py in four_candidates(board, BLACK):
                board.cells[px][py] = BLACK
                four = bool(five_points(board, BLACK))
                board.cells[px][py] = renju.EMPTY
                if four and renju.is_forbidden(board, px, py):
                    return True
        board.cells[x][y] = BLACK if (len(moves) + i) % 2 == 0 else WHITE
    return False


def tags_of(moves, line):
    tags = []
    if len(moves) % 2 == 1:
        board = board_from_moves(moves + line)
        fives = five_points(board, WHITE)
        if len(fives) == 1 and renju.is_forbidden(board, *next(iter(fives))):
            tags.append("forbidden-block")
    elif forbidden_fours(moves, line):
        tags.append("forbidden-four")
    return tags


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("logs", nargs="+", help="selfplay --log files (with --merge: set files)")
    p.add_argument("--merge", action="store_true", help="merge sets made before instead of reading logs")
    p.add_argument("--min-fours", type=int, default=2, help="shortest VCF kept, in fours (default 2)")
    p.add_argument("--budget", type=int, default=20000, help="solver nodes per position before it is skipped")
    p.add_argument("--command", default="", help="the commands that made the logs, for the header")
    args = p.parse_args(argv)

    solver = Solver(budget=args.budget)
    seen = set()
    kept = []
    examined = unknown = 0
    for path in args.logs if args.merge else ():
        with open(path) as f:
            counts = re.search(r"examined (\d+), undecided within the budget (\d+)", f.read())
        examined += int(counts.group(1))
        unknown += int(counts.group(2))
        for entry in positions.read(path):
            key = (frozenset(entry.moves[0::2]), frozenset(entry.moves[1::2]))
            if key not in seen and entry.fours >= args.min_fours:
                seen.add(key)
                replay(entry.moves, entry.line)
                kept.append(entry)
    for path in () if args.merge else args.logs:
        for game in read_games(path):
            board = renju.Board()
            for n in range(len(game) + 1):
                if n > 0:
                    x, y = game[n - 1]
                    board.cells[x][y] = BLACK if (n - 1) % 2 == 0 else WHITE
                    if renju.is_win(board, x, y):
                        break
                key = (frozenset(game[0:n:2]), frozenset(game[1:n:2]))
                if key in seen:
                    continue
                seen.add(key)
                examined += 1
                attacker = BLACK if n % 2 == 0 else WHITE
                try:
                    line = solver.solve(board, attacker)
                except Unknown:
                    unknown += 1
                    continue
                if not line or fours_in(line) < args.min_fours:
                    continue
                replay(game[:n], line)    # raises on a bad line
                kept.append(positions.Entry(game[:n], line, tags_of(game[:n], line)))
    kept.sort(key=lambda e: len(e.moves) % 2)
    header = [
        "VCF test set: positions where the side to move (Black when the count of moves is even)",
        "wins by continuous fours, with no five to make at once; from self-play games of Tavlik.",
        "Each line: moves from the start | fours of the shortest VCF | that VCF (attacker and defender",
        "in turn, to the attacker's last four) | tags (forbidden-block, forbidden-four; - for none).",
        "Made by tools/vcf/harvest.py (min fours %d, solver budget %d nodes) from:" % (args.min_fours, args.budget),
    ] + ["  " + c for c in args.command.split("\n") if c] + [
        "Positions examined %d, undecided within the budget %d, kept %d." % (examined, unknown, len(kept)),
    ]
    positions.write(sys.stdout, kept, header)
    print("harvest: %d positions examined, %d undecided, %d kept (Black %d, White %d)"
          % (examined, unknown, len(kept), sum(1 for e in kept if e.attacker == BLACK),
             sum(1 for e in kept if e.attacker == WHITE)), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
