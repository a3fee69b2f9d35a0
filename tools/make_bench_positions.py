#!/usr/bin/env python3
"""Makes the benchmark's fixed positions from the engine's own games.

Plays the engine against itself on a 20 x 20 board through the protocol (two
engine processes, one per colour), each game starting from a few random stones
near the centre, and records the board whenever Black is to move at one of the
wanted stone counts (even counts from 6 to 60, spread over several games).
Prints the C++ source of src/protocol/bench_positions.cpp: one move list per
position, the stones column by column (x, then y), each written as in the
engine's principal variations ("Xh7": colour, column letter, row from 0).

    tools/make_bench_positions.py [engine binary] > src/protocol/bench_positions.cpp

Black's stones are written 'X' (the benchmark makes X Black and lets X move),
White's 'O'. The seed is fixed, but the games depend on timing, so a new run
gives new positions; the committed file is the record of one run.
"""
import os
import random
import re
import subprocess
import sys
import tempfile

SIZE = 20
COUNT = 39
TURN_MS = 150
OPENING_STONES = 4  # Black, White, Black, White
MOVE_LINE = re.compile(r"^(\d+),(\d+)$")


class Engine:
    def __init__(self, binary, workdir):
        self.proc = subprocess.Popen(
            [binary, "HASH_SIZE", "65536"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            text=True, cwd=workdir)
        self.send(f"START {SIZE}")
        self.expect_ok()
        self.send(f"INFO TIMEOUT_TURN {TURN_MS}")

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def expect_ok(self):
        line = self.proc.stdout.readline().strip()
        if line != "OK":
            raise RuntimeError(f"expected OK, got {line!r}")

    def move(self, board):
        """Sends the whole game with BOARD (Black's first stone first) and
        returns the engine's answer. `board` lists (x, y, colour) in playing
        order; colour 1 is Black."""
        mover = 1 if len(board) % 2 == 0 else 2
        self.send("BOARD")
        for x, y, colour in board:
            self.send(f"{x},{y},{1 if colour == mover else 2}")
        self.send("DONE")
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("engine ended")
            m = MOVE_LINE.match(line.strip())
            if m:
                return int(m.group(1)), int(m.group(2))

    def close(self):
        self.send("END")
        self.proc.wait(timeout=30)


def five(cells, x, y, colour):
    for dx, dy in ((1, 0), (0, 1), (1, 1), (1, -1)):
        run = 1
        for sign in (1, -1):
            i, j = x + sign * dx, y + sign * dy
            while cells.get((i, j)) == colour:
                run += 1
                i, j = i + sign * dx, j + sign * dy
        if run >= 5:
            return True
    return False


def moves_of(board):
    """The move list of a position: its stones column by column."""
    return " ".join(f"{'X' if colour == 1 else 'O'}{chr(ord('a') + x)}{y}"
                    for x, y, colour in sorted(board))


def play_game(black, white, rng, wanted, found):
    board, cells = [], {}
    while len(board) < OPENING_STONES:
        x, y = rng.randint(6, 13), rng.randint(6, 13)
        if (x, y) not in cells:
            colour = 1 if len(board) % 2 == 0 else 2
            board.append((x, y, colour))
            cells[(x, y)] = colour
    while len(board) < SIZE * SIZE:
        if len(board) in wanted:
            wanted.remove(len(board))
            found.append(list(board))
            print(f"position {len(found)}: {len(board)} stones", file=sys.stderr)
        if len(board) >= max(wanted, default=0):
            return
        colour = 1 if len(board) % 2 == 0 else 2
        x, y = (black if colour == 1 else white).move(board)
        if (x, y) in cells or not (0 <= x < SIZE and 0 <= y < SIZE):
            return
        board.append((x, y, colour))
        cells[(x, y)] = colour
        if five(cells, x, y, colour):
            return


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "test", "pbrain-tavlik")
    rng = random.Random(20240611)
    targets = [6 + 2 * round(i * 27 / (COUNT - 1)) for i in range(COUNT)]
    found = []
    with tempfile.TemporaryDirectory() as workdir:
        black, white = Engine(binary, workdir), Engine(binary, workdir)
        games = 0
        while len(found) < COUNT and games < 60:
            games += 1
            # Each game takes one of every wanted count it reaches.
            wanted = sorted(set(t for t in targets))
            before = len(found)
            play_game(black, white, rng, wanted, found)
            for board in found[before:]:
                targets.remove(len(board))
        black.close()
        white.close()
    found.sort(key=len)

    print("// The benchmark positions: boards from the engine's games against itself")
    print("// on 20 x 20 (random opening stones, then 150 ms per move), recorded with")
    print("// Black ('X') to move, by tools/make_bench_positions.py. Each is a move list")
    print("// in the form parseBenchMoves (bench.h) reads, the stones column by column.")
    print("// Changing them changes the search signature.")
    print('#include "protocol/bench_positions.h"')
    print()
    print("namespace tavlik {")
    print()
    print("const std::array<std::string_view, BENCH_POSITION_COUNT> BENCH_POSITIONS = {")
    for board in found[:COUNT]:
        print(f'    "{moves_of(board)}",')
    print("};")
    print()
    print("}  // namespace tavlik")


if __name__ == "__main__":
    main()
