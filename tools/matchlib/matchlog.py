"""The match tool's game log read back: the games of an earlier match, to
resume it or to give the weight tuner its games.

A game in the log, as selfplay.py writes it:

  game 3/52: pair 2, new (Black) - old (White) 1-0: five, 31 stones
    opening: 0,0, 1,-1, -1,1
    moves: 7,7 8,6 6,8 ...
    fault: ...          (any number, also none)
    note: ...           (any number, also none)
"""
import re

from . import openings

_HEADER = re.compile(r"game (\d+)/\d+: pair \d+, (.+) \(Black\) - (.+) \(White\) (1-0|0-1|1/2-1/2): (.*), \d+ stones$")


class LoggedGame:
    def __init__(self, number, black_name, white_name, result, reason):
        self.number = number          # from 1, as in the log
        self.black_name = black_name
        self.white_name = white_name
        self.result = result          # "1-0", "0-1" or "1/2-1/2", for Black
        self.reason = reason
        self.opening = None           # offsets from the centre
        self.moves = []
        self.faults = []
        self.notes = []


def _point(text):
    x, y = text.split(",")
    return int(x), int(y)


def parse_games(lines, source="log"):
    """The games of a log's lines (without their line ends), in the order
    written. A game whose moves line is missing is left out. Raises
    ValueError on a line that belongs to no game or cannot be read."""
    games = []
    game = None
    for number, line in enumerate(lines, 1):
        try:
            header = _HEADER.match(line)
            if header:
                game = LoggedGame(int(header.group(1)), header.group(2), header.group(3), header.group(4),
                                  header.group(5))
                games.append(game)
            elif not line.strip():
                continue
            elif game is None:
                raise ValueError("not a game line")
            elif line.startswith("  opening: "):
                game.opening = openings.parse_opening(line[len("  opening: "):])
            elif line.startswith("  moves:"):
                game.moves = [_point(m) for m in line[len("  moves:"):].split()]
            elif line.startswith("  fault: "):
                game.faults.append(line[len("  fault: "):])
            elif line.startswith("  note: "):
                game.notes.append(line[len("  note: "):])
            else:
                raise ValueError("not a game line")
        except ValueError as e:
            raise ValueError("%s:%d: %s: %r" % (source, number, e, line)) from None
    # Every game's moves start with its opening stones: no moves, no whole game.
    return [g for g in games if g.opening is not None and g.moves]


def read_games(path):
    """The games of a log file. A last line without its line end was cut off
    (the log of a killed match) and is left out with its game's rest."""
    with open(path) as f:
        lines = f.read().split("\n")
    return parse_games(lines[:-1], path)
