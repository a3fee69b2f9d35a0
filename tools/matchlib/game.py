"""One refereed game between two engines, as a tournament manager plays it.

Both engines get "INFO RULE 4", their own init lines and START, then the
time, memory and thread settings and ABOUT, whose answer is awaited before
the game starts. The side to move gets BOARD with the whole game
so far on its first move and TURN with the opponent's last move afterwards.
A move is illegal when it is off the board, on an occupied point or, for
Black, on a forbidden point; a side loses on an illegal move, a crash, no
answer within the turn time plus the hang allowance, or an answer later than
the turn time plus the slack. Black wins only with exactly five, White with
five or more; a full board is a draw, and so is a board where Black, to move,
has only forbidden points left (whatever it plays then is not a fault).
"""
import time

from . import renju
from .engine import Engine

START_TIMEOUT_S = 10.0


class Settings:
    def __init__(self, size=15, turn_ms=100, match_ms=1000000, slack_ms=0, hang_s=10.0):
        self.size = size
        self.turn_ms = turn_ms
        self.match_ms = match_ms
        self.slack_ms = slack_ms
        self.hang_s = hang_s


class PythonReferee:
    """Forbidden points from matchlib.renju."""

    def start(self, size):
        pass

    def is_forbidden(self, board, moves, point):
        return renju.is_forbidden(board, *point)

    def close(self):
        return 0


class EngineReferee:
    """Forbidden points from an engine's YXSHOWFORBID (Tavlik's analysis
    command), asked before every Black move."""

    def __init__(self, argv, workdir):
        self.argv = argv
        self.workdir = workdir
        self.engine = None

    def start(self, size):
        self.engine = Engine(self.argv, self.workdir)
        self.engine.send("INFO RULE 4")
        self.engine.send("START %d" % size)
        if self.engine.read_answer(START_TIMEOUT_S, wanted="OK") is None:
            raise RuntimeError("referee engine did not answer START")

    def is_forbidden(self, board, moves, point):
        self.engine.send("YXBOARD")
        for i, (x, y) in enumerate(moves):
            self.engine.send("%d,%d,%d" % (x, y, 1 if i % 2 == 0 else 2))
        self.engine.send("DONE")
        self.engine.send("YXSHOWFORBID")
        line = self.engine.read_answer(START_TIMEOUT_S)
        if line is None or not line.startswith("FORBID "):
            raise RuntimeError("referee engine did not answer YXSHOWFORBID: %r" % line)
        digits = line[len("FORBID "):].rstrip(".")
        return point in {(int(digits[i:i + 2]), int(digits[i + 2:i + 4])) for i in range(0, len(digits) - 3, 4)}

    def close(self):
        return self.engine.close() if self.engine else 0


class GameRecord:
    """The outcome of one game. Engines are numbered 0 and 1 (engine 1 and
    engine 2 of the match); `black` is the one that played Black."""

    def __init__(self, black, opening):
        self.black = black
        self.opening = opening      # offsets from the centre
        self.moves = []             # every stone in order, opening included
        self.winner = None          # engine 0 or 1; None for a draw
        self.reason = ""
        self.faults = []            # text of each fault
        self.times = ([], [])       # ms per answered move, by engine
        self.notes = []             # lines the engines sent besides moves

    def points(self, engine):
        """Points of `engine` in this game: 1, 0.5 or 0."""
        return 0.5 if self.winner is None else float(self.winner == engine)


def _parse_point(text, size):
    parts = text.split(",")
    if len(parts) != 2:
        return None
    try:
        x, y = int(parts[0]), int(parts[1])
    except ValueError:
        return None
    return (x, y) if 0 <= x < size and 0 <= y < size else None


def _every_empty_point_forbidden(board, moves, referee):
    """Whether Black, to move, has no point left but forbidden ones: it cannot
    move legally and the game is drawn, like a full board."""
    return all(referee.is_forbidden(board, moves, (x, y)) for x in range(board.size) for y in range(board.size)
               if board.cells[x][y] == renju.EMPTY)


def play_game(specs, folders, opening, points, black, settings, referee):
    """Plays one game and returns its GameRecord. `specs` and `folders` are
    indexed by engine (0, 1); `points` are the opening's board points;
    `black` is the engine that plays Black."""
    size = settings.size
    record = GameRecord(black, opening)
    engines = [None, None]
    board = renju.Board(size)
    fault_by = None

    def lose(engine, reason, fault=True):
        nonlocal fault_by
        record.winner = 1 - engine
        record.reason = "%s %s" % (specs[engine].name, reason)
        if fault:
            fault_by = engine
            record.faults.append("%s: %s" % (specs[engine].name, reason))

    try:
        referee.start(size)
        for i in (0, 1):
            engines[i] = Engine(specs[i].argv, folders[i])
            engines[i].send("INFO RULE 4")
            for line in specs[i].init:
                engines[i].send(line)
            engines[i].send("START %d" % size)
        for i in (0, 1):
            if engines[i].read_answer(START_TIMEOUT_S, wanted="OK") is None:
                code = engines[i].exit_code()
                lose(i, "did not answer START" + ("" if code is None else " (exit %s)" % code))
                return record
        turn_ms = [specs[i].turn_time(settings.turn_ms) for i in (0, 1)]
        for i in (0, 1):
            engines[i].send("INFO TIMEOUT_TURN %d" % turn_ms[i])
            engines[i].send("INFO TIMEOUT_MATCH %d" % settings.match_ms)
            engines[i].send("INFO TIME_LEFT %d" % settings.match_ms)
            for line in specs[i].setup_lines():
                engines[i].send(line)
            # ABOUT's answer shows that the settings above are taken in (a
            # table resize can take a while), so the first move's clock
            # does not pay for them.
            engines[i].send("ABOUT")
        for i in (0, 1):
            if engines[i].read_answer(START_TIMEOUT_S) is None:
                code = engines[i].exit_code()
                lose(i, "did not answer ABOUT" + ("" if code is None else " (exit %s)" % code))
                return record

        for x, y in points:
            board.cells[x][y] = renju.BLACK if len(record.moves) % 2 == 0 else renju.WHITE
            record.moves.append((x, y))
        time_left = [settings.match_ms, settings.match_ms]
        started = [False, False]
        while True:
            if len(record.moves) == size * size:
                record.reason = "full board"
                return record
            side = len(record.moves) % 2          # 0 = Black
            me = black if side == 0 else 1 - black
            engine = engines[me]
            engine.send("INFO TIME_LEFT %d" % time_left[me])
            if not started[me]:
                engine.send("BOARD")
                for i, (x, y) in enumerate(record.moves):
                    engine.send("%d,%d,%d" % (x, y, 1 if i % 2 == side else 2))
                engine.send("DONE")
                started[me] = True
            else:
                engine.send("TURN %d,%d" % record.moves[-1])
            t0 = time.monotonic()
            answer = engine.read_answer(turn_ms[me] / 1000.0 + settings.hang_s)
            elapsed_ms = (time.monotonic() - t0) * 1000.0
            if answer is None:
                code = engine.exit_code()
                lose(me, "crashed (exit %s)" % code if code is not None else "did not answer (hang)")
                return record
            record.times[me].append(elapsed_ms)
            time_left[me] -= int(elapsed_ms)
            if elapsed_ms > turn_ms[me] + settings.slack_ms:
                lose(me, "answered late: %.1f ms" % elapsed_ms)
                return record
            point = _parse_point(answer, size)
            if point is None:
                lose(me, "bad answer %r" % answer)
                return record
            x, y = point
            if board.cells[x][y] != renju.EMPTY:
                lose(me, "played on an occupied point %d,%d" % point)
                return record
            if side == 0 and referee.is_forbidden(board, record.moves, point):
                if _every_empty_point_forbidden(board, record.moves, referee):
                    record.reason = "no legal point for Black"
                    return record
                lose(me, "played on a forbidden point %d,%d" % point)
                return record
            board.cells[x][y] = renju.BLACK if side == 0 else renju.WHITE
            record.moves.append(point)
            if renju.is_win(board, x, y):
                record.winner = me
                record.reason = "five"
                return record
    finally:
        for i in (0, 1):
            if engines[i] is None:
                continue
            record.notes += ["%s: %s" % (specs[i].name, n) for n in engines[i].notes]
            code = engines[i].close()
            if code != 0 and fault_by != i:
                record.faults.append("%s: exited with %s after END" % (specs[i].name, code))
        code = referee.close()
        if code not in (0, None):
            record.faults.append("referee exited with %s" % code)
