"""Renju rules in plain Python: the referee of tools/selfplay.py.

Black wins only with exactly five in a row; White wins with five or more.
A Black move that makes no exact five is forbidden when it makes
- an overline (six or more in a row),
- two or more fours (a four: one more Black stone there gives exactly five),
- or two or more threes (a three: one more Black stone gives a straight four,
  a four with both ends open, and that stone's point is itself not
  forbidden -- checked recursively with the new stone on the board).
Only lines through the new stone count. A straight four is one four; two
five points on one line that are not the ends of one straight four are two
fours (for example X.XXX.X).

The board is a list of columns: cells[x][y], x to the right, y downwards,
as the protocol numbers them.
"""

EMPTY, BLACK, WHITE = 0, 1, 2
DIRECTIONS = ((1, 0), (0, 1), (1, 1), (1, -1))


class Board:
    def __init__(self, size=15):
        self.size = size
        self.cells = [[EMPTY] * size for _ in range(size)]

    @classmethod
    def from_text(cls, text):
        """A board drawn as rows of X (Black), O (White) and . (empty);
        blanks are ignored, the first row is y = 0."""
        rows = [line.replace(" ", "") for line in text.strip().splitlines()]
        board = cls(len(rows))
        for y, row in enumerate(rows):
            if len(row) != board.size:
                raise ValueError("row %d has %d cells, not %d" % (y, len(row), board.size))
            for x, c in enumerate(row):
                board.cells[x][y] = {".": EMPTY, "X": BLACK, "O": WHITE}[c]
        return board

    def inside(self, x, y):
        return 0 <= x < self.size and 0 <= y < self.size

    def at(self, x, y):
        """The stone at x,y; None off the board."""
        return self.cells[x][y] if self.inside(x, y) else None

    def empty(self, x, y):
        return self.inside(x, y) and self.cells[x][y] == EMPTY

    def run(self, x, y, dx, dy):
        """Offsets (low, high) along (dx, dy) of the unbroken row of the stone
        at x,y: the row covers x + k*dx, y + k*dy for low <= k <= high."""
        colour = self.cells[x][y]
        low = 0
        while self.at(x + (low - 1) * dx, y + (low - 1) * dy) == colour:
            low -= 1
        high = 0
        while self.at(x + (high + 1) * dx, y + (high + 1) * dy) == colour:
            high += 1
        return low, high


def run_length(board, x, y, dx, dy):
    low, high = board.run(x, y, dx, dy)
    return high - low + 1


def makes_five(board, x, y, colour):
    """Whether a stone of `colour` on the empty point x,y wins."""
    board.cells[x][y] = colour
    try:
        lengths = [run_length(board, x, y, dx, dy) for dx, dy in DIRECTIONS]
    finally:
        board.cells[x][y] = EMPTY
    return 5 in lengths if colour == BLACK else max(lengths) >= 5


def is_win(board, x, y):
    """Whether the stone on x,y completes a winning row for its colour."""
    colour = board.cells[x][y]
    lengths = [run_length(board, x, y, dx, dy) for dx, dy in DIRECTIONS]
    return 5 in lengths if colour == BLACK else max(lengths) >= 5


def _five_points(board, x, y, dx, dy):
    """Offsets k along (dx, dy) of the empty points where one more Black
    stone makes exactly five together with the Black stone on x,y."""
    points = []
    for k in range(-4, 5):
        ex, ey = x + k * dx, y + k * dy
        if k == 0 or not board.empty(ex, ey):
            continue
        board.cells[ex][ey] = BLACK
        low, high = board.run(ex, ey, dx, dy)
        board.cells[ex][ey] = EMPTY
        if high - low == 4 and low <= -k <= high:
            points.append(k)
    return points


def _four_count(board, x, y, dx, dy):
    points = _five_points(board, x, y, dx, dy)
    if len(points) == 2 and points[1] - points[0] == 5:
        return 1  # the two ends of one straight four
    return len(points)


def _is_straight_four(board, x, y, dx, dy, k):
    """Whether the Black stone on x,y stands in an unbroken row of exactly
    four that takes in offset k and whose two ends are empty and each give
    exactly five."""
    low, high = board.run(x, y, dx, dy)
    if high - low != 3 or not low <= k <= high:
        return False
    for end, beyond in ((low - 1, low - 2), (high + 1, high + 2)):
        if not board.empty(x + end * dx, y + end * dy):
            return False
        if board.at(x + beyond * dx, y + beyond * dy) == BLACK:
            return False
    return True


def _is_three(board, x, y, dx, dy):
    for k in range(-4, 5):
        ex, ey = x + k * dx, y + k * dy
        if k == 0 or not board.empty(ex, ey):
            continue
        board.cells[ex][ey] = BLACK
        straight = _is_straight_four(board, x, y, dx, dy, k)
        board.cells[ex][ey] = EMPTY
        if straight and not is_forbidden(board, ex, ey):
            return True
    return False


def _black_in_reach(board, x, y):
    """Black stones within four points of x,y along its four lines."""
    return sum(1 for dx, dy in DIRECTIONS for k in (-4, -3, -2, -1, 1, 2, 3, 4)
               if board.at(x + k * dx, y + k * dy) == BLACK)


def is_forbidden(board, x, y):
    """Whether a Black stone on the empty point x,y is forbidden."""
    # An overline, two fours or two threes need at least four more Black
    # stones on the point's lines.
    if not board.empty(x, y) or _black_in_reach(board, x, y) < 4:
        return False
    board.cells[x][y] = BLACK
    try:
        lengths = [run_length(board, x, y, dx, dy) for dx, dy in DIRECTIONS]
        if 5 in lengths:
            return False
        if max(lengths) > 5:
            return True
        if sum(_four_count(board, x, y, dx, dy) for dx, dy in DIRECTIONS) >= 2:
            return True
        return sum(1 for dx, dy in DIRECTIONS if _is_three(board, x, y, dx, dy)) >= 2
    finally:
        board.cells[x][y] = EMPTY


def forbidden_points(board):
    """Every point where Black may not play, as a set of (x, y)."""
    return {(x, y) for x in range(board.size) for y in range(board.size) if is_forbidden(board, x, y)}
