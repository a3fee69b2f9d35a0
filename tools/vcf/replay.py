"""Checks a VCF line by playing it out with the match tool's referee.

From the position after `moves`, every attacker move of the line must be
legal and make a four (no five yet), every defender move the one point
that stops it (legal for the defender, who has no five of its own to
make), and after the attacker's last four the defender cannot stop the
five: two five points, or one that is forbidden for Black. The game is then
played to its end (the defender blocks where it can, or plays elsewhere
when its block is forbidden) and must end in the attacker's five.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from matchlib import renju  # noqa: E402
from matchlib.game import PythonReferee  # noqa: E402
from matchlib.renju import BLACK, EMPTY, WHITE  # noqa: E402

from vcf.solver import board_from_moves, five_points  # noqa: E402


class BadLine(Exception):
    pass


def _colour(ply):
    return BLACK if ply % 2 == 0 else WHITE


def _play(board, moves, referee, point, colour):
    x, y = point
    if not board.inside(x, y) or board.cells[x][y] != EMPTY:
        raise BadLine("move %d,%d is off the board or on an occupied point" % point)
    if colour == BLACK and referee.is_forbidden(board, moves, point):
        raise BadLine("Black's move %d,%d is forbidden" % point)
    board.cells[x][y] = colour
    moves.append(point)
    return renju.is_win(board, x, y)


def replay(moves, line, size=15):
    """Raises BadLine unless `line` is a VCF for the side to move after
    `moves`; returns the moves of the whole game to the attacker's five."""
    if not line or len(line) % 2 == 0:
        raise BadLine("a line has an odd number of moves, at least one")
    referee = PythonReferee()
    referee.start(size)
    board = board_from_moves(moves, size)
    moves = list(moves)
    attacker = _colour(len(moves))
    defender = WHITE if attacker == BLACK else BLACK
    if five_points(board, attacker):
        raise BadLine("the attacker can make five at once")
    for i, point in enumerate(line):
        if i % 2 == 0:
            threats = five_points(board, defender)
            if threats - {point}:
                raise BadLine("move %d: %d,%d leaves the defender a five" % ((i,) + point))
            if _play(board, moves, referee, point, attacker):
                raise BadLine("move %d: %d,%d makes five before the line's end" % ((i,) + point))
            fives = five_points(board, attacker)
            if not fives:
                raise BadLine("move %d: %d,%d is not a four" % ((i,) + point))
            last = i == len(line) - 1
            forced = len(fives) == 1 and not (defender == BLACK and referee.is_forbidden(board, moves, next(iter(fives))))
            if last == forced:
                raise BadLine("move %d: %d,%d %s" % ((i,) + point + (
                    "is the last four but its block is forced" if forced else "wins already but is not the last",)))
        else:
            if five_points(board, defender):
                raise BadLine("move %d: the defender could make five" % i)
            if {point} != five_points(board, attacker):
                raise BadLine("move %d: %d,%d is not the forced block" % ((i,) + point))
            if _play(board, moves, referee, point, defender):
                raise BadLine("move %d: the block makes five" % i)
    # Play the game out: the defender blocks one five point if it may,
    # otherwise plays its first legal point; the attacker then makes five.
    fives = sorted(five_points(board, attacker))
    if five_points(board, defender):
        raise BadLine("the defender can make five after the last four")
    block = next((p for p in fives if defender == WHITE or not referee.is_forbidden(board, moves, p)), None)
    if block is None:
        block = next(((x, y) for y in range(size) for x in range(size)
                      if board.cells[x][y] == EMPTY and (x, y) not in fives
                      and not (defender == BLACK and referee.is_forbidden(board, moves, (x, y)))), None)
        if block is None:
            raise BadLine("the defender has no legal move left")
    if _play(board, moves, referee, block, defender):
        raise BadLine("the defender's last move makes five")
    five = next((p for p in fives if board.cells[p[0]][p[1]] == EMPTY), None)
    if five is None or not _play(board, moves, referee, five, attacker):
        raise BadLine("the attacker does not make five at the end")
    return moves
