"""The VCF test set's file format.

Lines starting with # are comments. Every other line is one position:

  7,7 7,6 8,8 ... | 3 | 9,9 10,10 9,10 9,11 9,12 | forbidden-block

the moves from the start of the game (Black first, so Black is to move when
their count is even), the number of fours of the shortest VCF, that VCF
(the attacker's and defender's moves in turn, to the attacker's last four)
and the tags, comma-separated ("-" for none).
"""
import os

from matchlib.renju import BLACK, WHITE

DEFAULT_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "positions.txt")


class Entry:
    def __init__(self, moves, line, tags=(), fours=None):
        self.moves = list(moves)
        self.line = list(line)
        self.tags = list(tags)
        self.fours = (len(self.line) + 1) // 2 if fours is None else fours

    @property
    def attacker(self):
        return BLACK if len(self.moves) % 2 == 0 else WHITE


def _points(text):
    points = []
    for item in text.split():
        x, y = item.split(",")
        points.append((int(x), int(y)))
    return points


def parse_line(text):
    """The Entry of one position line; ValueError when malformed."""
    fields = [f.strip() for f in text.split("|")]
    if len(fields) != 4:
        raise ValueError("want 4 fields separated by |, got %d" % len(fields))
    moves, line = _points(fields[0]), _points(fields[2])
    fours = int(fields[1])
    if fours != (len(line) + 1) // 2 or len(line) % 2 != 1:
        raise ValueError("the line of %d moves does not hold %d fours" % (len(line), fours))
    tags = [] if fields[3] == "-" else fields[3].split(",")
    return Entry(moves, line, tags, fours)


def read(path=DEFAULT_FILE):
    """The entries of a set file, in order."""
    entries = []
    with open(path) as f:
        for number, text in enumerate(f, 1):
            text = text.strip()
            if not text or text.startswith("#"):
                continue
            try:
                entries.append(parse_line(text))
            except ValueError as e:
                raise ValueError("%s:%d: %s" % (path, number, e))
    return entries


def format_entry(entry):
    def points(ps):
        return " ".join("%d,%d" % p for p in ps)
    return "%s | %d | %s | %s" % (points(entry.moves), entry.fours, points(entry.line),
                                  ",".join(entry.tags) or "-")


def write(out, entries, header=()):
    for text in header:
        out.write(("# " + text).rstrip() + "\n")
    for entry in entries:
        out.write(format_entry(entry) + "\n")
