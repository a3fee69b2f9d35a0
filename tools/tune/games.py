#!/usr/bin/env python3
"""Turns the match tool's game logs (selfplay.py --log) into the game lines
that tavlik-tune reads: the result for Black, the number of opening stones,
and the moves. Games that did not end by a five or a full board (an illegal
move, a crash, a late answer) are left out.

  python3 tools/tune/games.py LOG... | build/release/tavlik-tune
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from matchlib import matchlog  # noqa: E402

BLACK_RESULT = {"1-0": "1", "0-1": "0", "1/2-1/2": "0.5"}


def gameLines(games):
    for g in games:
        if g.reason in ("five", "full board"):
            yield "%s %d %s" % (BLACK_RESULT[g.result], len(g.opening), " ".join("%d,%d" % m for m in g.moves))


def main():
    for path in sys.argv[1:]:
        try:
            games = matchlog.read_games(path)
        except (OSError, ValueError) as e:
            sys.exit("games.py: %s" % e)
        for game in gameLines(games):
            print(game)


if __name__ == "__main__":
    main()
