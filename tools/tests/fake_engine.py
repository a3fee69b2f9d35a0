#!/usr/bin/env python3
"""A stand-in engine for the match tool's tests. It speaks just enough of
the protocol (START, ABOUT, BOARD, TURN, END) and, on each move, does what
its one argument says:
  good       play the first empty point, row by row from 0,0
  centre     play 7,7 first (whatever stands there), then as `good`
  late       sleep 0.3 s, then as `good`
  slow       sleep half the turn time it was told, then as `good`
  hang       never answer
  crash      exit with status 3
  garbage    answer "hello"
  tuned      as `good` when the number X in TAVLIK_TUNE ("X=value,...") is
             above 50, else as `centre` (the SPSA tool's tests)
"""
import os
import sys
import time

mode = sys.argv[1]
if mode == "tuned":
    tuned = dict(entry.split("=", 1) for entry in os.environ.get("TAVLIK_TUNE", "").split(",") if "=" in entry)
    mode = "good" if int(tuned.get("X", "0")) > 50 else "centre"
stones = set()
board_lines = None
moved = False
turn_ms = 0


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def move():
    global moved
    if mode == "crash":
        sys.exit(3)
    if mode == "hang":
        return
    if mode == "garbage":
        say("hello")
        return
    if mode == "late":
        time.sleep(0.3)
    if mode == "slow":
        time.sleep(turn_ms / 2000.0)
    if mode == "centre" and not moved:
        point = (7, 7)
    else:
        point = next((x, y) for y in range(15) for x in range(15) if (x, y) not in stones)
    stones.add(point)
    moved = True
    say("%d,%d" % point)


for line in sys.stdin:
    line = line.strip()
    if board_lines is not None:
        if line == "DONE":
            board_lines = None
            move()
        else:
            x, y, _ = line.split(",")
            stones.add((int(x), int(y)))
    elif line.startswith("START"):
        say("OK")
    elif line.startswith("INFO TIMEOUT_TURN"):
        turn_ms = int(line.split()[2])
    elif line == "ABOUT":
        say('name="fake"')
    elif line == "BOARD":
        board_lines = []
    elif line.startswith("TURN"):
        x, y = line.split()[1].split(",")
        stones.add((int(x), int(y)))
        move()
    elif line == "END":
        break
