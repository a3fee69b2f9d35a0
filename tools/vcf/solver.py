"""A plain VCF solver (victory by continuous fours) under Renju rules.

The attacker plays only fours, each legal for it (for Black: no forbidden
point); the defender's reply is forced: the one point that stops the five.
The attacker wins when its four leaves the defender two five points to
stop, or one that is forbidden for a Black defender, and the defender has
no five of its own. A defender whose block makes a four of its own is
answered by the attacker's four on that point or by nothing (the line fails).

The search deepens one four at a time up to a cap, so the first line found
is a shortest one; a table of positions remembers the depth a position
failed at. It is independent of the engine: plain Python over
matchlib.renju's board and forbidden-point rules.

A line is the attacker's and defender's moves in turn, up to and including
the attacker's last four (the one the defender cannot stop); its length in
fours is (len(line) + 1) // 2.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from matchlib import renju  # noqa: E402
from matchlib.renju import BLACK, DIRECTIONS, EMPTY, WHITE  # noqa: E402

DEPTH_CAP = 25          # fours
NODE_BUDGET = 200000    # attacker nodes per solve before giving up


class Unknown(Exception):
    """The node budget ran out before the search decided."""


def other(colour):
    return WHITE if colour == BLACK else BLACK


def board_from_moves(moves, size=15):
    """The board after `moves` (x, y pairs, Black first)."""
    board = renju.Board(size)
    for i, (x, y) in enumerate(moves):
        if board.cells[x][y] != EMPTY:
            raise ValueError("move %d,%d is on an occupied point" % (x, y))
        board.cells[x][y] = BLACK if i % 2 == 0 else WHITE
    return board


def five_points_near(board, x, y, colour):
    """Empty points within four of x,y where a stone of `colour` makes five
    along the line through x,y: every five point that a stone just played
    on x,y can have made."""
    cells, size = board.cells, board.size
    found = set()
    for dx, dy in DIRECTIONS:
        for k in (-4, -3, -2, -1, 1, 2, 3, 4):
            px, py = x + k * dx, y + k * dy
            if not (0 <= px < size and 0 <= py < size) or cells[px][py] != EMPTY:
                continue
            n = 1
            for step in (1, -1):
                qx, qy = px + step * dx, py + step * dy
                while 0 <= qx < size and 0 <= qy < size and cells[qx][qy] == colour:
                    n += 1
                    qx, qy = qx + step * dx, qy + step * dy
            if n == 5 or (n > 5 and colour == WHITE):
                found.add((px, py))
    return found


def five_points(board, colour):
    """Every empty point where a stone of `colour` wins."""
    return {(x, y) for x in range(board.size) for y in range(board.size)
            if board.cells[x][y] == EMPTY and renju.makes_five(board, x, y, colour)}


def legal(board, x, y, colour):
    return board.cells[x][y] == EMPTY and (colour == WHITE or not renju.is_forbidden(board, x, y))


def _window_masks(size):
    """Bit masks (bit x * size + y) of every run of five points on the board."""
    masks = []
    for x in range(size):
        for y in range(size):
            for dx, dy in DIRECTIONS:
                if 0 <= x + 4 * dx < size and 0 <= y + 4 * dy < size:
                    masks.append(sum(1 << ((x + k * dx) * size + y + k * dy) for k in range(5)))
    return masks


_WINDOW_CACHE = {}


def four_candidates(board, colour):
    """Empty points that may make a four: they complete three stones of
    `colour` in a run of five points holding no opposing stone."""
    size = board.size
    masks = _WINDOW_CACHE.get(size)
    if masks is None:
        masks = _WINDOW_CACHE[size] = _window_masks(size)
    own = opp = 0
    bit = 1
    for column in board.cells:
        for c in column:
            if c == colour:
                own |= bit
            elif c != EMPTY:
                opp |= bit
            bit <<= 1
    empties = 0
    for mask in masks:
        if not mask & opp and (mask & own).bit_count() == 3:
            empties |= mask
    empties &= ~own
    found = []
    while empties:
        low = empties & -empties
        i = low.bit_length() - 1
        found.append((i // size, i % size))
        empties ^= low
    return found


class Solver:
    """A reusable solver; `budget` caps the attacker nodes of one solve."""

    def __init__(self, budget=NODE_BUDGET, seed=1):
        self.budget = budget
        self.seed = seed
        self.keys = []
        self.nodes = 0

    def _start(self, board):
        """Resets the counters and the table; sets the position's key."""
        if len(self.keys) != board.size:
            rng = random.Random(self.seed)
            self.keys = [[[0, rng.getrandbits(64), rng.getrandbits(64)] for _ in range(board.size)]
                         for _ in range(board.size)]
        self.nodes = 0
        self.failed = {}     # position key -> most fours it was searched with
        self.key = 0
        for x in range(board.size):
            for y in range(board.size):
                self.key ^= self.keys[x][y][board.cells[x][y]]

    def solve(self, board, attacker, cap=DEPTH_CAP):
        """A shortest winning line of fours for `attacker`, to move on
        `board`, as a list of moves; [] when it can make five at once; None
        when it has no VCF of at most `cap` fours. Raises Unknown when the
        node budget runs out. The board is left as it was."""
        defender = other(attacker)
        own = five_points(board, attacker)
        if own:
            return []
        threats = five_points(board, defender)
        self._start(board)
        for depth in range(1, cap + 1):
            self.capped = False
            line = self._attack(board, attacker, threats, depth)
            if line is not None or not self.capped:
                return line     # found, or no line ran into the cap: none deeper either
        return None

    def wins_after(self, board, attacker, move, cap=DEPTH_CAP):
        """Whether `attacker`'s move (legal, on `board`) wins by fives and
        fours: it makes five, or a four that the defender cannot stop or
        whose block leaves a VCF of at most cap - 1 more fours."""
        x, y = move
        if renju.makes_five(board, x, y, attacker):
            return True
        defender = other(attacker)
        threats = five_points(board, defender)
        if threats - {move} or five_points(board, attacker):
            # A defender's five left open, or a five of its own not taken.
            return False
        self._start(board)
        for depth in range(1, cap + 1):
            self.capped = False
            if self._four(board, attacker, move, set(), depth) is not None:
                return True
            if not self.capped:
                return False
        return False

    def _place(self, board, x, y, colour):
        board.cells[x][y] = colour
        self.key ^= self.keys[x][y][colour]

    def _lift(self, board, x, y, colour):
        board.cells[x][y] = EMPTY
        self.key ^= self.keys[x][y][colour]

    def _attack(self, board, attacker, threats, depth):
        """The attacker to move, with no five point of its own; `threats`
        are the defender's five points. A winning line or None."""
        self.nodes += 1
        if self.nodes > self.budget:
            raise Unknown()
        if len(threats) > 1:
            return None
        searched = self.failed.get(self.key, 0)
        if searched >= depth:
            self.capped |= searched < DEPTH_CAP
            return None
        if threats:
            moves = list(threats)     # a four on the defender's five point, or nothing
        else:
            moves = four_candidates(board, attacker)
        for move in moves:
            line = self._four(board, attacker, move, threats, depth)
            if line is not None:
                return line
        self.failed[self.key] = depth if self.capped else DEPTH_CAP
        return None

    def _four(self, board, attacker, move, threats, depth):
        """The attacker plays `move` if it is a legal four; the line from
        there, or None."""
        x, y = move
        if board.cells[x][y] != EMPTY:
            return None
        defender = other(attacker)
        self._place(board, x, y, attacker)
        try:
            fives = five_points_near(board, x, y, attacker)
            if not fives:
                return None
            board.cells[x][y] = EMPTY
            is_legal = attacker == WHITE or not renju.is_forbidden(board, x, y)
            board.cells[x][y] = attacker
            if not is_legal or threats - {move}:
                return None
            if len(fives) > 1:
                return [move]
            (fx, fy), = fives
            if defender == BLACK and renju.is_forbidden(board, fx, fy):
                return [move]
            if depth <= 1:
                self.capped = True
                return None
            self._place(board, fx, fy, defender)
            try:
                # The block may make, or spoil, the defender's own fives.
                new_threats = {p for p in (threats | five_points_near(board, fx, fy, defender))
                               if board.empty(*p) and renju.makes_five(board, p[0], p[1], defender)}
                rest = self._attack(board, attacker, new_threats, depth - 1)
            finally:
                self._lift(board, fx, fy, defender)
            return None if rest is None else [move, (fx, fy)] + rest
        finally:
            self._lift(board, x, y, attacker)


def fours_in(line):
    """The number of attacker moves in a line."""
    return (len(line) + 1) // 2
