#!/usr/bin/env python3
"""Replays the search examples of the README and the docs pages against an
engine and prints what it answers, to copy into the pages after a change of
the search or the evaluation.

  - the README session (also checked by tests/e2e/manual_test.cpp), whose
    BEGIN and TURN lines docs/protocol.md repeats;
  - docs/analysis.md: the depth-4 SHOW_DETAIL run, the YXNBEST 2 run at depth
    8 and the database query after it (in a fresh temporary folder).

Nodes a millisecond and the time differ from run to run; the rest is the
same on every machine.

Example:
  tools/engine --version >/dev/null && python3 tools/doc_examples.py
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SESSION_MARK = "<!-- replayed by tests/e2e/manual_test.cpp -->"
POSITION = ["YXBOARD", "7,7,2", "8,8,1", "7,8,2", "DONE"]
MOVE = re.compile(r"^\d+,\d+$")


def readme_session():
    """The typed lines of the README's replayed session."""
    with open(os.path.join(ROOT, "README.md")) as f:
        lines = f.read().split("\n")
    i = lines.index(SESSION_MARK) + 2
    typed = []
    while not lines[i].startswith("```"):
        if lines[i].startswith("> "):
            typed.append(lines[i][2:])
        i += 1
    return typed


LISTS = ("BOARD", "YXBOARD", "YXQUERYDATABASEALL")


def replay(engine, typed, cwd=None):
    """Types each line and prints it with its replies: after a line that
    starts a search, up to the move; after a database query's DONE, up to
    its last line; after START and YXSHOWFORBID, their one reply."""
    p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, cwd=cwd)

    def read_until(done):
        while True:
            reply = p.stdout.readline().rstrip("\n")
            print(reply)
            if not reply or done(reply):
                return

    opened = None  # the word whose list of lines is being typed
    for line in typed:
        print("> " + line)
        p.stdin.write(line + "\n")
        p.stdin.flush()
        if opened is None and line in LISTS:
            opened = line
        elif opened is not None:
            if line == "DONE":
                if opened == "BOARD":
                    read_until(MOVE.match)
                elif opened == "YXQUERYDATABASEALL":
                    read_until(lambda r: r == "MESSAGE DATABASE DONE")
                opened = None
        elif line == "BEGIN" or line.startswith(("TURN", "YXNBEST")):
            read_until(MOVE.match)
        elif line.startswith("START") or line == "YXSHOWFORBID":
            read_until(lambda r: True)
    p.stdin.close()
    print(p.stdout.read(), end="")
    p.wait()
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "release", "pbrain-tavlik"))
    engine = parser.parse_args().engine
    if not os.path.exists(engine):
        sys.exit("doc_examples.py: no engine at %s (tools/engine --version builds it)" % engine)

    print("== README session (docs/protocol.md: BEGIN and TURN)")
    replay(engine, readme_session())
    print("== docs/analysis.md: SHOW_DETAIL, depth 4")
    replay(engine, ["START 15", "INFO MAX_DEPTH 4", "INFO SHOW_DETAIL 1"] + POSITION + ["YXNBEST 1"])
    print("== docs/analysis.md: YXNBEST 2, depth 8, then the database query")
    with tempfile.TemporaryDirectory() as folder:
        replay(engine, ["START 15", "INFO MAX_DEPTH 8", "INFO USEDATABASE 1", "YXSETDATABASE", "openings.db"] +
               POSITION + ["YXNBEST 2"] + POSITION + ["YXQUERYDATABASEALL", "7,7", "8,8", "7,8", "DONE", "END"],
               cwd=folder)


if __name__ == "__main__":
    main()
