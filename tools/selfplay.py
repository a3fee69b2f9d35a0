#!/usr/bin/env python3
"""Play games between two engine commands over the Gomocup protocol, as a
tournament manager would, and check every move.

Each game: both engines get START and the INFO time settings; the side to
move gets BOARD with the whole game so far on its first move and TURN with the
opponent's last move afterwards. A separate referee engine lists Black's
forbidden points (YXBOARD + YXSHOWFORBID) before every Black move. A move is
illegal when it is off the board, on an occupied square or on a forbidden
point; a side loses on an illegal move, a crash, no answer, or an answer later
than the turn time plus the slack. Black wins only with exactly five, White
with five or more; a full board is a draw.

Exit status 0 when no game ended by an illegal move, crash, hang or timeout.
"""
import argparse
import os
import random
import selectors
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_ENGINE = os.path.join(ROOT, "build", "release", "pbrain-tavlik")


class Engine:
    """One engine process with line-based, time-limited reads."""

    def __init__(self, command, workdir):
        self.command = command
        self.proc = subprocess.Popen(command, shell=True, cwd=workdir, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.buffer = b""
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.proc.stdout, selectors.EVENT_READ)

    def send(self, line):
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def read_line(self, timeout):
        """Next line, or None on timeout or end of output."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not self.selector.select(left):
                return None
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode(errors="replace").strip()

    def read_answer(self, timeout):
        """Skip MESSAGE/DEBUG lines; return the first other line or None."""
        deadline = time.monotonic() + timeout
        while True:
            line = self.read_line(max(0.0, deadline - time.monotonic()))
            if line is None:
                return None
            if line.startswith(("MESSAGE", "DEBUG")):
                continue
            return line

    def close(self):
        self.send("END")
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        return self.proc.returncode


def five_made(board, size, x, y, colour, black):
    for dx, dy in ((1, 0), (0, 1), (1, 1), (1, -1)):
        run = 1
        for sign in (1, -1):
            cx, cy = x + sign * dx, y + sign * dy
            while 0 <= cx < size and 0 <= cy < size and board[cx][cy] == colour:
                run += 1
                cx += sign * dx
                cy += sign * dy
        if run == 5 or (run > 5 and not black):
            return True
    return False


def parse_point(text, size):
    parts = text.split(",")
    if len(parts) != 2:
        return None
    try:
        x, y = int(parts[0]), int(parts[1])
    except ValueError:
        return None
    if not (0 <= x < size and 0 <= y < size):
        return None
    return x, y


def forbidden_points(referee, moves):
    referee.send("YXBOARD")
    for i, (x, y) in enumerate(moves):
        referee.send("%d,%d,%d" % (x, y, 1 if i % 2 == 0 else 2))
    referee.send("DONE")
    referee.send("YXSHOWFORBID")
    line = referee.read_answer(10)
    if line is None or not line.startswith("FORBID "):
        raise RuntimeError("referee did not answer YXSHOWFORBID: %r" % line)
    digits = line[len("FORBID "):].rstrip(".")
    return {(int(digits[i:i + 2]), int(digits[i + 2:i + 4])) for i in range(0, len(digits) - 3, 4)}


def random_opening(size, stones, rng):
    centre = size // 2
    moves = []
    while len(moves) < stones:
        x = centre + rng.randint(-2, 2)
        y = centre + rng.randint(-2, 2)
        if (x, y) not in moves:
            moves.append((x, y))
    return moves


def play_game(args, game_index, rng, workdir, stats):
    size = args.size
    opening = random_opening(size, args.opening_stones, rng)
    # Engine A plays Black in even games, White in odd ones.
    engines = [Engine(args.engine1, workdir), Engine(args.engine2, workdir)]
    referee = Engine(args.referee, workdir)
    black_engine = game_index % 2
    side_engine = [black_engine, 1 - black_engine]  # side 0 = Black, 1 = White
    result = None
    try:
        for e in engines + [referee]:
            e.send("START %d" % size)
            if e.read_answer(10) != "OK":
                raise RuntimeError("engine did not answer START")
        for e in engines:
            e.send("INFO TIMEOUT_TURN %d" % args.turn_ms)
            e.send("INFO TIMEOUT_MATCH %d" % args.match_ms)
            e.send("INFO TIME_LEFT %d" % args.match_ms)
            e.send("INFO MAX_MEMORY %d" % (args.memory_mb * 1024 * 1024))
        board = [[None] * size for _ in range(size)]
        moves = []
        for (x, y) in opening:
            board[x][y] = len(moves) % 2
            moves.append((x, y))
        time_left = [args.match_ms, args.match_ms]
        started = [False, False]
        while result is None:
            side = len(moves) % 2
            idx = side_engine[side]
            engine = engines[idx]
            if len(moves) == size * size:
                result = ("draw", None, "full board")
                break
            forbidden = forbidden_points(referee, moves) if side == 0 else set()
            engine.send("INFO TIME_LEFT %d" % time_left[idx])
            if not started[idx]:
                engine.send("BOARD")
                for i, (x, y) in enumerate(moves):
                    owner = 1 if (i % 2) == side else 2
                    engine.send("%d,%d,%d" % (x, y, owner))
                engine.send("DONE")
                started[idx] = True
            else:
                x, y = moves[-1]
                engine.send("TURN %d,%d" % (x, y))
            t0 = time.monotonic()
            answer = engine.read_answer(args.turn_ms / 1000.0 + args.hang_s)
            elapsed_ms = (time.monotonic() - t0) * 1000.0
            stats["answers"] += 1
            stats["max_ms"] = max(stats["max_ms"], elapsed_ms)
            stats["total_ms"] += elapsed_ms
            time_left[idx] -= int(elapsed_ms)
            if answer is None:
                code = engine.proc.poll()
                result = ("loss", idx, "crash (exit %s)" % code if code is not None else "no answer")
                break
            if elapsed_ms > args.turn_ms + args.slack_ms:
                result = ("loss", idx, "timeout %.0f ms" % elapsed_ms)
                break
            point = parse_point(answer, size)
            if point is None:
                result = ("loss", idx, "bad answer %r" % answer)
                break
            x, y = point
            if board[x][y] is not None:
                result = ("loss", idx, "occupied square %d,%d" % point)
                break
            if point in forbidden:
                result = ("loss", idx, "forbidden point %d,%d" % point)
                break
            board[x][y] = side
            moves.append(point)
            if five_made(board, size, x, y, side, side == 0):
                result = ("win", idx, "five")
    finally:
        codes = [e.close() for e in engines] + [referee.close()]
    if result[0] != "draw" and result[2] != "five":
        stats["faults"].append("game %d: engine %d: %s" % (game_index + 1, result[1] + 1, result[2]))
    for i, code in enumerate(codes):
        if code not in (0, None):
            stats["faults"].append("game %d: process %d exited with %s" % (game_index + 1, i + 1, code))
    return result, len(moves)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine1", default=DEFAULT_ENGINE)
    parser.add_argument("--engine2", default=DEFAULT_ENGINE)
    parser.add_argument("--referee", default=DEFAULT_ENGINE)
    parser.add_argument("--games", type=int, default=10)
    parser.add_argument("--size", type=int, default=15)
    parser.add_argument("--turn-ms", type=int, default=100)
    parser.add_argument("--match-ms", type=int, default=1000000)
    parser.add_argument("--memory-mb", type=int, default=64)
    parser.add_argument("--opening-stones", type=int, default=3)
    parser.add_argument("--slack-ms", type=int, default=0, help="allowed lateness beyond the turn time")
    parser.add_argument("--hang-s", type=float, default=10.0, help="seconds past the turn time that count as a hang")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    stats = {"answers": 0, "max_ms": 0.0, "total_ms": 0.0, "faults": []}
    wins = [0, 0]
    draws = 0
    with tempfile.TemporaryDirectory() as workdir:
        for g in range(args.games):
            (kind, who, why), length = play_game(args, g, rng, workdir, stats)
            if kind == "draw":
                draws += 1
            elif kind == "win":
                wins[who] += 1
            else:
                wins[1 - who] += 1
            print("game %d: %s %s (%s), %d stones" % (g + 1, kind, "" if who is None else "engine %d" % (who + 1),
                                                      why, length), flush=True)
    answers = max(stats["answers"], 1)
    print("engine1 wins %d, engine2 wins %d, draws %d" % (wins[0], wins[1], draws))
    print("answers %d, largest answer %.1f ms, mean %.1f ms" % (stats["answers"], stats["max_ms"],
                                                                  stats["total_ms"] / answers))
    for fault in stats["faults"]:
        print("FAULT " + fault)
    return 1 if stats["faults"] else 0


if __name__ == "__main__":
    sys.exit(main())
