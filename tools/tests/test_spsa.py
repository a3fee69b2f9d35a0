"""Tests of the SPSA tuning tool: its gains, the parameter and log files,
and a short run against a stand-in engine whose play depends on its number.
Run with: python3 -m unittest discover tools/tests
"""
import contextlib
import io
import os
import sys
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)

import spsa  # noqa: E402


class GainsTest(unittest.TestCase):
    def test_gains_end_at_c_end_and_r_end(self):
        param = spsa.Param("M", 220, 80, 400, 20, 0.002)
        for pairs in (1, 1000, 20000):
            s = spsa.Schedule(param, pairs)
            self.assertAlmostEqual(s.c_k(pairs - 1), 20)
            self.assertAlmostEqual(s.r_k(pairs - 1), 0.002)
            self.assertGreater(s.c_k(0), s.c_k(pairs - 1) - 1e-9)

    def test_a_won_pair_moves_theta_toward_the_plus_side_within_range(self):
        params = [spsa.Param("A", 100, 0, 200, 10, 0.01), spsa.Param("B", 199, 0, 200, 10, 0.01)]
        schedules = [spsa.Schedule(p, 10) for p in params]
        k = 9  # the last pair: c_k 10, r_k 0.01, so a step of 0.1 per point
        plus, minus = spsa.perturbed(params, [100, 199], schedules, k, [1, -1])
        self.assertAlmostEqual(plus[0], 110)
        self.assertAlmostEqual(minus[0], 90)
        self.assertAlmostEqual(plus[1], 189)
        self.assertEqual(minus[1], 200)  # clamped
        theta = spsa.updated(params, [100, 199], schedules, k, [1, -1], 2)
        self.assertAlmostEqual(theta[0], 100.2)
        self.assertAlmostEqual(theta[1], 198.8)
        self.assertEqual(spsa.updated(params, [100, 199], schedules, k, [1, 1], 0), [100, 199])
        self.assertEqual(spsa.updated(params, [0, 200], schedules, k, [1, 1], -2)[0], 0)
        self.assertEqual(spsa.tune_string(params, [100.4, 198.6]), "A=100,B=199")


class FilesTest(unittest.TestCase):
    def test_params_file(self):
        params = spsa.read_params(["# comment", "", "A 10 0 20 2 0.002  # margin", "B -5 -10 0 1 0.01"])
        self.assertEqual([(p.name, p.start, p.low, p.high) for p in params], [("A", 10, 0, 20), ("B", -5, -10, 0)])
        for lines, error in ((["A 10 0 20 2"], "line 1: want NAME"),
                             (["A 10 0 x 2 0.1"], "line 1: want NAME"),
                             (["A 30 0 20 2 0.1"], "min <= start <= max"),
                             (["A 10 0 20 0 0.1"], "above 0"),
                             (["A 1 0 2 1 0.1", "A 1 0 2 1 0.1"], "line 2: A comes twice"),
                             (["# nothing"], "no parameters")):
            with self.assertRaises(ValueError, msg=lines) as caught:
                spsa.read_params(lines)
            self.assertIn(error, str(caught.exception))

    def test_names_the_engine_does_not_declare_are_refused(self):
        header = "TAVLIK_TUNABLE_INT(A, 10);\nconstexpr int B = 5;\n"
        spsa.check_tunable(spsa.read_params(["A 10 0 20 2 0.002"]), header)
        with self.assertRaisesRegex(ValueError, "not tunable in the engine: B"):
            spsa.check_tunable(spsa.read_params(["A 10 0 20 2 0.002", "B 5 0 9 1 0.002"]), header)
        sources = spsa.read_sources(os.path.join(os.path.dirname(TOOLS), "src"))
        for shipped in ("spsa.txt", "stone.txt"):
            with open(os.path.join(TOOLS, "tune", shipped)) as f:
                spsa.check_tunable(spsa.read_params(f), sources)

    def test_log_lines_resume_to_the_last_theta(self):
        params = spsa.read_params(["A 10 0 20 2 0.002", "B 5 0 9 1 0.002"])
        lines = [spsa.log_line(0, [(0, 0), (0, -1)], 2, params, [10.25, 5.5]),
                 spsa.log_line(2, [(0, 0), (1, -1)], -1, params, [10.125, 5.75])]
        self.assertEqual(lines[0], "pair 1 opening 0,0,0,-1 result +2 theta A=10.250,B=5.500")
        self.assertEqual(spsa.read_log(lines, params), (2, [10.125, 5.75]))
        self.assertEqual(spsa.read_log([], params), (0, [10, 5]))
        with self.assertRaisesRegex(ValueError, "tunes A, C"):
            spsa.read_log(["pair 1 opening 0,0 result +0 theta A=1,C=2"], params)
        with self.assertRaisesRegex(ValueError, "not a line"):
            spsa.read_log(["game 1/2: pair 1"], params)


class RunTest(unittest.TestCase):
    def test_the_number_climbs_where_the_engine_wins_and_a_run_resumes(self):
        # The stand-in plays legally only when X is above 50, so the plus
        # engine wins both games when its X is the larger: theta rises.
        fake = "%s %s tuned" % (sys.executable, os.path.join(TOOLS, "tests", "fake_engine.py"))
        with tempfile.TemporaryDirectory() as folder:
            params = os.path.join(folder, "params.txt")
            tunables = os.path.join(folder, "tuning.h")
            with open(tunables, "w") as f:
                f.write("TAVLIK_TUNABLE_INT(X, 50);\n")
            openings = os.path.join(folder, "openings.txt")
            log = os.path.join(folder, "spsa.log")
            with open(params, "w") as f:
                f.write("X 50 0 100 10 0.05\n")
            with open(openings, "w") as f:
                f.write("0,0, 1,-1, -1,1\n")
            common = ["--engine", fake, "--params", params, "--tunables", tunables, "--openings", openings,
                      "--pairs", "4",
                      "--turn-ms", "100", "--hang-s", "1", "--memory-mb", "0", "--report-every", "1"]
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = spsa.main(common + ["--concurrency", "2", "--log", log])
            self.assertEqual(status, 1, out.getvalue())  # the illegal moves are faults
            self.assertIn("FAULT pair", out.getvalue())
            with open(log) as f:
                lines = f.readlines()
            self.assertEqual(len(lines), 4)
            self.assertTrue(all(" result +2 " in line or " result -2 " in line for line in lines), lines)
            _, theta = spsa.read_log(lines, spsa.read_params(["X 50 0 100 10 0.05"]))
            self.assertGreater(theta[0], 50)

            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                spsa.main(common + ["--pairs", "5", "--resume", log, "--log", log])
            self.assertIn("resumed 4 pairs", out.getvalue())
            self.assertIn("after 5 pairs: TAVLIK_TUNE=X=", out.getvalue())
            with open(log) as f:
                self.assertEqual(len(f.readlines()), 5)


if __name__ == "__main__":
    unittest.main()
