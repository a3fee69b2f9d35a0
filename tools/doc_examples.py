#!/usr/bin/env python3
"""Replays the search examples of the README and the docs pages against an
engine and prints what it answers, to copy into the pages after a change of
the search or the evaluation.

  - the README session (also checked by tests/e2e/manual_test.cpp), whose
    BEGIN and TURN lines docs/protocol.md repeats;
  - docs/analysis.md: the depth-4 SHOW_DETAIL run, the YXNBEST 2 run at depth
    8 (whose values and move docs/protocol.md's YXNBEST row repeats) and the
    database query after it (in a fresh temporary folder).

Nodes a millisecond and the time differ from run to run; the rest is the
same on every machine. tools/tests/test_doc_examples.py checks that the pages
show these replies.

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
LISTS = ("BOARD", "YXBOARD", "YXQUERYDATABASEALL")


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


# The analysis page's examples: a title and the lines typed.
ANALYSIS_EXAMPLES = [
    ("SHOW_DETAIL, depth 4", ["START 15", "INFO MAX_DEPTH 4", "INFO SHOW_DETAIL 1"] + POSITION + ["YXNBEST 1"]),
    ("YXNBEST 2, depth 8, then the database query",
     ["START 15", "INFO MAX_DEPTH 8", "INFO USEDATABASE 1", "YXSETDATABASE", "openings.db"] + POSITION +
     ["YXNBEST 2"] + POSITION + ["YXQUERYDATABASEALL", "7,7", "8,8", "7,8", "DONE", "END"]),
]


def replay(engine, typed, echo=False):
    """Types each line and collects the replies: after a line that starts a
    search, up to the move; after a database query's DONE, up to its last
    line; after START and YXSHOWFORBID, their one reply. Runs in a fresh
    temporary folder, so a database starts empty. With echo, prints the
    typed lines and the replies as they come."""
    replies = []
    with tempfile.TemporaryDirectory() as folder:
        p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True, cwd=folder)

        def read_until(done):
            while True:
                reply = p.stdout.readline().rstrip("\n")
                if not reply:
                    return
                replies.append(reply)
                if echo:
                    print(reply)
                if done(reply):
                    return

        opened = None  # the word whose list of lines is being typed
        for line in typed:
            if echo:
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
        read_until(lambda r: False)
        p.stdout.close()
        p.wait(timeout=60)
    return replies


def without_volatile(line):
    """The line with the values of n, n/ms and tm replaced by *."""
    words = line.split()
    return " ".join("*" if i and words[i - 1] in ("n", "n/ms", "tm") else w for i, w in enumerate(words))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "release", "pbrain-tavlik"))
    engine = parser.parse_args().engine
    if not os.path.exists(engine):
        sys.exit("doc_examples.py: no engine at %s (tools/engine --version builds it)" % engine)

    print("== README session (docs/protocol.md: BEGIN and TURN)")
    replay(engine, readme_session(), echo=True)
    for title, typed in ANALYSIS_EXAMPLES:
        print("\n== docs/analysis.md: " + title)
        replay(engine, typed, echo=True)


if __name__ == "__main__":
    main()
