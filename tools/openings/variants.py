#!/usr/bin/env python3
"""Five-stone openings for self-play tests, grown from the 26 standard ones.

With 26 openings the engines replay much of each game from one run to the
next (the book, then searches that see the same positions), so a match's
score rests on 26 lines far more than its pair count says: the match tool's
"Spread over openings" is two to three times its pair error bar. More
openings give a test more lines to stand on.

For each standard opening the engine's multi-PV search (YXNBEST, to a fixed
depth) gives White's best fourth stones and, after each, Black's best fifth
stones. Each five-stone position whose score for Black (the multi-PV ev of
its fifth stone) lies within --max-ev is written as an opening line, with
the standard opening it comes from and that ev in a comment. The searches are
depth-limited and use no clock, so the same engine writes the same file.

Examples (write tools/openings/renju26x6.txt in about 15 s, and the 624
openings of renju26x24.txt, six fourth and four fifth stones each, in about
30 s):
  tools/engine --version >/dev/null
  python3 tools/openings/variants.py > tools/openings/renju26x6.txt
  python3 tools/openings/variants.py --white 6 --black 4 > tools/openings/renju26x24.txt
"""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
sys.path.insert(0, TOOLS)

from matchlib import openings as openings_lib  # noqa: E402
from matchlib.engine import Engine  # noqa: E402

SIZE = 15
CENTRE = SIZE // 2
MULTIPV = re.compile(r"^MESSAGE depth \S+ multipv (\d+) ev (\S+) .* pv ([a-o])(\d+)")
MOVE = re.compile(r"^\d+,\d+$")
ANSWER_S = 600
SPARE = 2  # more lines asked for than kept, for the mirror images left out


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--engine", default=os.path.join(os.path.dirname(TOOLS), "build", "release", "pbrain-tavlik"))
    p.add_argument("--openings", default=os.path.join(HERE, "renju26.txt"))
    p.add_argument("--depth", type=int, default=12, help="search depth of each multi-PV search (default 12)")
    p.add_argument("--white", type=int, default=3, help="White's fourth stones per opening (default 3)")
    p.add_argument("--black", type=int, default=2, help="Black's fifth stones per fourth (default 2)")
    p.add_argument("--max-ev", type=int, default=600,
                   help="keep a position whose ev for Black is within +-this (default 600)")
    return p.parse_args(argv)


def ev_value(text):
    """The ev field as a number; proven results (+M5, -M8) as None."""
    return None if "M" in text else int(text)


class Searcher:
    def __init__(self, path, depth):
        self.engine = Engine([path], os.path.dirname(os.path.abspath(path)))
        self.engine.send("START %d" % SIZE)
        if self.engine.read_answer(30) != "OK":
            raise RuntimeError("%s did not answer START" % path)
        self.engine.send("INFO MAX_DEPTH %d" % depth)

    def best(self, stones, count):
        """The `count` best next stones after `stones` (board points in move
        order) as [(point, ev for the side to move)], best first."""
        mover = len(stones) % 2
        self.engine.send("YXBOARD")
        for i, (x, y) in enumerate(stones):
            self.engine.send("%d,%d,%d" % (x, y, 1 if i % 2 == mover else 2))
        self.engine.send("DONE")
        self.engine.send("YXNBEST %d" % count)
        lines = {}
        while True:
            line = self.engine.read_line(ANSWER_S)
            if line is None:
                raise RuntimeError("no answer to YXNBEST after %s" % stones)
            m = MULTIPV.match(line)
            if m:
                # GUI-mode notation (after a YX command): a letter for y, a
                # number for the board width minus x.
                point = (SIZE - int(m.group(4)), ord(m.group(3)) - ord("a"))
                lines[int(m.group(1))] = (point, ev_value(m.group(2)))
            elif MOVE.match(line):
                return [lines[k] for k in sorted(lines)]

    def close(self):
        self.engine.close()


def offsets(points):
    return [(x - CENTRE, y - CENTRE) for x, y in points]


def main(argv=None):
    args = parse_args(argv)
    standard = openings_lib.read_openings(args.openings)
    searcher = Searcher(args.engine, args.depth)
    seen = set()
    kept = 0

    def distinct(stones, candidates, count):
        # The first `count` candidates whose positions are new up to the
        # board's symmetries (a symmetric opening gives mirror pairs).
        chosen = []
        for point, ev in candidates:
            key = tuple(openings_lib.canonical(offsets(stones + [point])))
            if key not in seen and len(chosen) < count:
                seen.add(key)
                chosen.append((point, ev))
        return chosen

    print("# Five-stone openings grown from %s by tools/openings/variants.py" % os.path.basename(args.openings))
    print("# (depth %d, %d fourth and %d fifth stones each, |ev| <= %d for Black)." % (
        args.depth, args.white, args.black, args.max_ev))
    try:
        for opening in standard:
            base = [(CENTRE + dx, CENTRE + dy) for dx, dy in opening]
            for fourth, _ in distinct(base, searcher.best(base, args.white + SPARE), args.white):
                line = base + [fourth]
                for fifth, ev in distinct(line, searcher.best(line, args.black + SPARE), args.black):
                    if ev is None or abs(ev) > args.max_ev:
                        continue
                    print("%-40s # from %s, ev %+d" % (openings_lib.format_opening(offsets(line + [fifth])),
                                                       openings_lib.format_opening(opening), ev))
                    kept += 1
    finally:
        searcher.close()
    print("# %d openings" % kept)
    return 0


if __name__ == "__main__":
    sys.exit(main())
