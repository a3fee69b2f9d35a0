#!/usr/bin/env python3
"""Builds the opening book: long searches of the positions that follow the
standard openings, and the C++ table the engine plays them from.

The tree starts at every opening of the file: three stones, White to move,
or any later position (openings of several sizes join the tree at their own
level; see book_exits.py for the positions where opponents left the book).
Each position gets one search of --ms milliseconds with --k principal
variations (YXBOARD, then YXNBEST k, INFO TIMEOUT_TURN ms). Its best move is
what the book plays there; the moves whose score is within --margin of the
best (at most k) are the replies the tree follows, so that the book covers
the good answers of either side, not only its own. A position whose best
score is a proven result is not followed further (the search finds those by
itself). Positions are merged up to the board's symmetries. Levels run in
order of stone count, up to --max-stones; --level-cap keeps the widest
levels to their most likely positions (those reached through best moves
first).

With --back-up the searches of later positions correct the earlier ones: a
move is the book's choice unless the position it leads to was searched and
found lost (a proven result, backed up through the tree), in which case the
best of the other lines takes its place, or a proven win in another line
does. With --repair-rounds N, after the levels, N rounds search the
positions those new choices lead to, and search again, with the lost moves
blocked, every position whose lines are all proven lost although its own
search did not see it (a position lost whatever the side to move plays
goes on giving up line after line). Both are off by default: the engine's
book was not built with them (a repaired book did not play measurably
better against the unrepaired one).

Every searched position is appended to the record file as it finishes
(one line: the stones in move order, the best move, its score and depth,
the k lines), so a stopped run resumes where it left off. --emit writes the
engine's table (src/database/book_data.cpp) from the records of at most
--max-stones stones.

Examples:
  python3 tools/book/make_book.py --engine build/release/pbrain-tavlik --jobs 11
  python3 tools/book/make_book.py --emit
"""
import argparse
import concurrent.futures
import os
import re
import sys
import tempfile

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)

from matchlib.engine import Engine, Running  # noqa: E402
from matchlib.openings import place, read_openings  # noqa: E402

ROOT = os.path.dirname(TOOLS)
SIZE = 15
RECORDS = os.path.join(TOOLS, "book", "positions.txt")
TABLE = os.path.join(ROOT, "src", "database", "book_data.cpp")
OPENINGS = os.path.join(TOOLS, "openings", "renju26.txt")
LINE = re.compile(r"^MESSAGE depth (\d+)-\d+(?: multipv (\d+))? ev (\S+).* pv (\S+)")
ANSWER = re.compile(r"^(\d+),(\d+)$")
PROVEN = 20000

# The eight symmetries of the board, on protocol points.
MAPS = (
    lambda x, y: (x, y), lambda x, y: (SIZE - 1 - x, y), lambda x, y: (x, SIZE - 1 - y),
    lambda x, y: (SIZE - 1 - x, SIZE - 1 - y), lambda x, y: (y, x), lambda x, y: (SIZE - 1 - y, x),
    lambda x, y: (y, SIZE - 1 - x), lambda x, y: (SIZE - 1 - y, SIZE - 1 - x),
)


def square_text(x, y):
    return chr(97 + x) + chr(97 + y)


def variant(moves, f):
    """The key of the stones under one map: Black's squares sorted, "/",
    White's sorted (two letters a square, x then y)."""
    mapped = [square_text(*f(x, y)) for x, y in moves]
    return "".join(sorted(mapped[0::2])) + "/" + "".join(sorted(mapped[1::2]))


def canonical(moves):
    """(key, map) with the least key over the eight maps."""
    return min((variant(moves, f), i) for i, f in enumerate(MAPS))


def parse_score(text):
    if text.startswith("+M"):
        return PROVEN + 1000 - int(text[2:])
    if text.startswith("-M"):
        return -PROVEN - 1000 + int(text[2:])
    return int(text)


def gui_point(text):
    """A move of a GUI-mode principal variation ("h6": row letter, then the
    column counted from the right) as a protocol point."""
    return SIZE - int(text[1:]), ord(text[0]) - 97


def search(engine, moves, args, blocked=()):
    """One search, the `blocked` points excluded as moves: (best move,
    [(move, score, depth)] for the lines)."""
    engine.send("YXHASHCLEAR")
    engine.send("YXBLOCKRESET")
    if blocked:
        engine.send("YXBLOCK")
        for x, y in blocked:
            engine.send("%d,%d" % (x, y))
        engine.send("DONE")
    engine.send("YXBOARD")
    own = len(moves) % 2
    for i, (x, y) in enumerate(moves):
        engine.send("%d,%d,%d" % (x, y, 1 if i % 2 == own else 2))
    engine.send("DONE")
    engine.send("YXNBEST %d" % args.k)
    lines = {}
    while True:
        line = engine.read_line(args.ms / 1000.0 + 30)
        if line is None:
            raise RuntimeError("no answer for %s" % moves)
        m = LINE.match(line)
        if m:
            lines[int(m.group(2) or 1)] = (gui_point(m.group(4)), parse_score(m.group(3)), int(m.group(1)))
            continue
        m = ANSWER.match(line)
        if m:
            best = (int(m.group(1)), int(m.group(2)))
            return best, [lines[i] for i in sorted(lines)]


def record_text(moves, best, lines):
    stones = " ".join("%d,%d" % p for p in moves)
    tops = " ".join("%d,%d:%d:%d" % (mv[0], mv[1], score, depth) for mv, score, depth in lines)
    return "%s | %d,%d | %s" % (stones, best[0], best[1], tops)


def parse_record(text):
    stones, best, tops = [part.strip() for part in text.split("|")]
    moves = [tuple(int(v) for v in s.split(",")) for s in stones.split()]
    lines = []
    for top in tops.split():
        point, score, depth = top.split(":")
        lines.append((tuple(int(v) for v in point.split(",")), int(score), int(depth)))
    return moves, tuple(int(v) for v in best.split(",")), lines


def read_records(path):
    records = {}
    if os.path.exists(path):
        with open(path) as f:
            for text in f:
                if text.strip() and not text.startswith("#"):
                    moves, best, lines = parse_record(text)
                    records[canonical(moves)[0]] = (moves, best, lines)
    return records


def proven(score):
    return abs(score) >= PROVEN


def children(record, args):
    """The positions the tree follows from a searched one, best first."""
    moves, best, lines = record
    if not lines or proven(lines[0][1]):
        return []
    top = lines[0][1]
    follow = [mv for mv, score, _ in lines if score >= top - args.margin][: args.k]
    if best not in follow:
        follow.insert(0, best)
    return [moves + [mv] for mv in follow]


def choose(record, records, memo=None):
    """(move, value) the book plays in a searched position. Each line is
    worth its own score, or, when the position it leads to was searched and
    its backed-up value is a proven result, minus that value. A proven win
    is taken (the fastest); otherwise the search's best move stays unless it
    is proven lost, and then the best line not proven lost replaces it; when
    every line is lost, the longest defence."""
    memo = {} if memo is None else memo
    moves, best, lines = record
    worth = []
    for mv, score, _ in lines:
        key = canonical(moves + [mv])[0]
        if key in records:
            child = backed_up(key, records, memo)
            if proven(child):
                score = -child
        worth.append((mv, score))
    if not worth:
        return best, 0
    wins = [w for w in worth if w[1] >= PROVEN]
    if wins:
        return max(wins, key=lambda w: w[1])
    kept = [w for w in worth if w[0] == best and w[1] > -PROVEN]
    if kept:
        return kept[0]
    return max(worth, key=lambda w: w[1])  # the first of equals: the better-ranked line


def backed_up(key, records, memo):
    """The value for the side to move of a searched position (see choose)."""
    if key not in memo:  # children have one stone more: no position is its own descendant
        memo[key] = choose(records[key], records, memo)[1]
    return memo[key]


def repairs(records, args):
    """What the next repair round searches: (stones, blocked points) for the
    positions the book's changed choices lead to that were not searched yet,
    and for the positions whose every line is proven lost while their own
    search gave no proven result (searched again with those moves blocked)."""
    memo, todo, seen = {}, [], set()
    for key in sorted(records, key=lambda k: len(records[k][0])):
        moves, best, lines = records[key]
        if not lines or len(moves) >= args.max_stones or proven(lines[0][1]):
            continue
        move, value = choose(records[key], records, memo)
        if value <= -PROVEN:
            todo.append((moves, [mv for mv, _, _ in lines]))
            continue
        child = canonical(moves + [move])[0]
        if move != best and child not in records and child not in seen:
            seen.add(child)
            todo.append((moves + [move], []))
    return todo


def merged(old, moves, best, lines):
    """A blocked search's lines added to the record it extends: the lines by
    score, the search's first best move kept."""
    if old is None:
        return moves, best, lines
    have = {mv for mv, _, _ in old[2]}
    extra = [line for line in lines if line[0] not in have]
    return old[0], old[1], sorted(old[2] + extra, key=lambda line: -line[1])


def worker(args, jobs, done):
    folder = tempfile.mkdtemp(prefix="book-")
    engine = Engine(args.engine.split(), folder)
    try:
        engine.send("INFO RULE 4")
        engine.send("INFO TIMEOUT_TURN %d" % args.ms)
        engine.send("START 15")
        if engine.read_answer(10, wanted="OK") is None:
            raise RuntimeError("engine did not start")
        while True:
            try:
                moves, blocked = jobs.pop()
            except IndexError:
                return
            best, lines = search(engine, moves, args, blocked)
            done(moves, best, lines)
    finally:
        engine.close()


def level_positions(roots, followed, cap):
    """The positions of one level: its roots (openings of that many stones),
    then at most `cap` of the positions the tree followed to it; each
    position once, up to symmetry."""
    unique, seen = [], set()

    def add(moves):
        key = canonical(moves)[0]
        if key in seen:
            return False
        seen.add(key)
        unique.append(moves)
        return True

    for moves in roots:
        add(moves)
    taken = 0
    for moves in followed:
        if taken == cap:
            break
        taken += add(moves)
    return unique


def build(args):
    import threading
    records = read_records(args.records)
    lock = threading.Lock()
    out = open(args.records, "a")

    def done(moves, best, lines):
        with lock:
            key = canonical(moves)[0]
            records[key] = merged(records.get(key), moves, best, lines)
            out.write(record_text(*records[key]) + "\n")
            out.flush()

    def run(jobs):
        if not jobs:
            return
        jobs = list(reversed(jobs))
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for f in [pool.submit(worker, args, jobs, done) for _ in range(args.jobs)]:
                f.result()

    roots = {}
    for opening in read_openings(args.openings):
        moves = place(opening, SIZE)
        roots.setdefault(len(moves), []).append(moves)
    stones, level = min(roots, default=0), []
    while stones <= args.max_stones and (level or roots):
        unique = level_positions(roots.pop(stones, []), level, args.level_cap)
        todo = [m for m in unique if canonical(m)[0] not in records]
        if unique:
            print("%d stones: %d positions, %d to search" % (stones, len(unique), len(todo)), flush=True)
        run([(m, []) for m in todo])
        # Children in rank order across the level: every position's best
        # reply first, then the second lines, and so on.
        ranked = [children(records[canonical(m)[0]], args) for m in unique]
        level = [c[i] for i in range(args.k + 1) for c in ranked if i < len(c)]
        stones += 1
    for round in range(1, args.repair_rounds + 1):
        todo = repairs(records, args)
        print("repair round %d: %d positions to search" % (round, len(todo)), flush=True)
        if not todo:
            break
        run(todo)
    out.close()


def emit(args):
    """The engine's table: one entry per searched position, the key in
    canonical form and the best move mapped the same way."""
    entries = {}
    records = read_records(args.records)
    memo = {}
    for record in records.values():
        moves = record[0]
        if len(moves) > args.max_stones:
            continue
        key, index = canonical(moves)
        if args.back_up:
            move, score = choose(record, records, memo)
        else:
            move, score = record[1], record[2][0][1] if record[2] else 0
        entries[key] = (square_text(*MAPS[index](*move)), score)
    with open(TABLE, "w") as f:
        f.write("// Generated by tools/book/make_book.py --emit from tools/book/positions.txt;\n")
        f.write("// do not edit. Key: Black's squares, \"/\", White's (x then y, 'a' = 0), the\n")
        f.write("// least of the board's eight symmetries; the move in the same frame.\n")
        f.write('#include "database/book.h"\n\nnamespace tavlik {\n\n')
        f.write("const BookEntry BOOK_ENTRIES[] = {\n")
        for key in sorted(entries):
            move, score = entries[key]
            f.write('    {"%s", "%s"},  // %d\n' % (key, move, score))
        f.write("};\n\nconst size_t BOOK_SIZE = sizeof BOOK_ENTRIES / sizeof BOOK_ENTRIES[0];\n\n")
        f.write("}  // namespace tavlik\n")
    print("%d entries written to %s" % (len(entries), TABLE))


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--engine", default=os.path.join(ROOT, "build", "release", "pbrain-tavlik"))
    p.add_argument("--openings", default=OPENINGS)
    p.add_argument("--ms", type=int, default=10000, help="search time per position (default 10000)")
    p.add_argument("--k", type=int, default=3, help="principal variations per search (default 3)")
    p.add_argument("--margin", type=int, default=100, help="score margin of a followed reply (default 100)")
    p.add_argument("--max-stones", type=int, default=11, help="largest position searched or emitted (default 11)")
    p.add_argument("--level-cap", type=int, default=300, help="positions per level beyond the openings")
    p.add_argument("--repair-rounds", type=int, default=0, help="rounds of repair searches after the levels (default 0)")
    p.add_argument("--back-up", action="store_true", help="--emit: each move chosen with the proven results backed up")
    p.add_argument("--jobs", type=int, default=1)
    p.add_argument("--records", default=RECORDS, help="the record file (default: %(default)s)")
    p.add_argument("--emit", action="store_true", help="write the engine's table from the records and stop")
    args = p.parse_args(argv)
    if args.emit:
        emit(args)
        return 0
    try:
        build(args)
    finally:
        Running.kill_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())
