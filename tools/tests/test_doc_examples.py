"""The docs pages show what the engine answers: their depth-limited examples
replayed against the built engine (tools/doc_examples.py)."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from built import ROOT, built_engine  # noqa: E402

sys.path.insert(0, os.path.join(ROOT, "tools"))
import doc_examples  # noqa: E402
from doc_examples import without_volatile  # noqa: E402


def page_lines(name):
    with open(os.path.join(ROOT, "docs", name)) as f:
        return [without_volatile(line.strip()) for line in f]


@unittest.skipUnless(built_engine(), "the engine is not built")
class DocExamplesTest(unittest.TestCase):
    def test_analysis_page_shows_every_reply(self):
        shown = set(page_lines("analysis.md"))
        for title, typed in doc_examples.ANALYSIS_EXAMPLES:
            replies = doc_examples.replay(built_engine(), typed)
            # The replay ran to the end: the query's last line, or a move.
            if "YXQUERYDATABASEALL" in typed:
                self.assertIn("MESSAGE DATABASE DONE", replies, title)
            else:
                self.assertRegex(replies[-1], r"^\d+,\d+$", title)
            for reply in replies:
                if reply != "OK":
                    self.assertIn(without_volatile(reply), shown, "%s: the page lacks %r" % (title, reply))

    def test_protocol_page_shows_the_first_two_searches(self):
        # Its BEGIN and TURN rows show the README session's first two
        # information lines up to the first move of the line, then the move.
        replies = doc_examples.replay(built_engine(), doc_examples.readme_session())
        rows = page_lines("protocol.md")
        for word in ("BEGIN", "TURN"):
            message = next(r for r in replies if r.startswith("MESSAGE depth"))
            move = replies[replies.index(message) + 1]
            replies = replies[replies.index(move) + 1:]
            words = without_volatile(message).split()
            shown = "`%s ...`, `%s`" % (" ".join(words[:words.index("pv") + 2]), move)
            row = next(r for r in rows if r.startswith("| `%s" % word))
            self.assertIn(shown, row)

    def test_protocol_page_shows_the_multipv_search(self):
        # Its YXNBEST row shows the analysis page's YXNBEST 2 run: each line's
        # information up to its value, then the move.
        title, typed = doc_examples.ANALYSIS_EXAMPLES[1]
        replies = doc_examples.replay(built_engine(), typed[:typed.index("YXNBEST 2") + 1])
        lines = [r.split() for r in replies if r.startswith("MESSAGE depth")]
        shown = ", ".join(["`%s ...`" % " ".join(w[:w.index("ev") + 2]) for w in lines] + ["`%s`" % replies[-1]])
        row = next(r for r in page_lines("protocol.md") if r.startswith("| `YXNBEST"))
        self.assertIn(shown, row, title)


if __name__ == "__main__":
    unittest.main()
