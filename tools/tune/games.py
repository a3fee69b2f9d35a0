#!/usr/bin/env python3
"""Turns the match tool's game logs (selfplay.py --log) into the game lines
that tavlik-tune reads: the result for Black, the number of opening stones,
and the moves. Games that did not end by a five or a full board (an illegal
move, a crash, a late answer) are left out.

  python3 tools/tune/games.py LOG... | build/release/tavlik-tune
"""
import re
import sys

HEADER = re.compile(r"^game \d+/\d+: .*\(Black\) - .*\(White\) (1-0|0-1|1/2-1/2): (five|full board),")
BLACK_RESULT = {"1-0": "1", "0-1": "0", "1/2-1/2": "0.5"}


def gameLines(lines):
    result = opening = None
    for line in lines:
        header = HEADER.match(line)
        if line.startswith("game "):
            result = BLACK_RESULT[header.group(1)] if header else None
            opening = None
        elif line.startswith("  opening:") and result:
            opening = len(line.split(":", 1)[1].split(",")) // 2
        elif line.startswith("  moves:") and result and opening:
            yield f"{result} {opening} {line.split(':', 1)[1].strip()}"
            result = None


def main():
    for path in sys.argv[1:]:
        with open(path) as f:
            for game in gameLines(f):
                print(game)


if __name__ == "__main__":
    main()
