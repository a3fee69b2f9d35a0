"""Tests of tools/lib/deps.sh, the build-dependency check of tools/engine and
tools/test, on a made-up machine: a PATH of stub commands, header folders that
are empty or hold the libraries' headers, and apt-get in dry-run mode. Nothing
is installed. Run with: python3 -m unittest discover tools/tests
"""
import os
import shutil
import subprocess
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEPS = os.path.join(TOOLS, "lib", "deps.sh")
BASH = shutil.which("bash")


class DepsTest(unittest.TestCase):
    def machine(self, commands, headers, uid):
        """A folder of stub commands (`id` answers `uid`) and an include
        folder holding `headers`; returns (PATH, include folder)."""
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        bin_dir = os.path.join(root, "bin")
        include = os.path.join(root, "include")
        os.makedirs(bin_dir)
        for command in commands + ["id"]:
            path = os.path.join(bin_dir, command)
            with open(path, "w") as f:
                f.write(f"#!{BASH}\necho {uid}\n" if command == "id" else f"#!{BASH}\nexit 0\n")
            os.chmod(path, 0o755)
        for header in headers:
            path = os.path.join(include, header)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "w").close()
        return bin_dir, include

    def check(self, commands, headers, uid, tests=True):
        path, include = self.machine(commands, headers, uid)
        call = f"source {DEPS}; requireBuildTools tools/test{' --tests' if tests else ''}; echo checked"
        env = {"PATH": path, "TAVLIK_DEPS_INCLUDE": include, "TAVLIK_DEPS_DRY_RUN": "1"}
        return subprocess.run([BASH, "-c", call], env=env, capture_output=True, text=True)

    ALL_TOOLS = ["cmake", "make", "g++", "apt-get"]
    ALL_HEADERS = ["gtest/gtest.h", "benchmark/benchmark.h"]

    def test_nothing_missing_says_nothing(self):
        for uid in ("0", "1000"):
            result = self.check(self.ALL_TOOLS, self.ALL_HEADERS, uid)
            self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "checked\n", ""), uid)

    def test_root_installs_what_is_missing(self):
        result = self.check(["make", "apt-get"], ["benchmark/benchmark.h"], "0")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "checked\n")
        self.assertIn("would run: apt-get update", result.stderr)
        self.assertIn("would run: apt-get install -y --no-install-recommends cmake g++ libgtest-dev\n",
                      result.stderr)

    def test_user_is_told_the_install_command_and_the_check_fails(self):
        result = self.check(["cmake", "make", "apt-get"], ["benchmark/benchmark.h"], "1000")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertIn("sudo apt-get update && sudo apt-get install -y g++ libgtest-dev\n", result.stderr)
        self.assertNotIn("would run", result.stderr)

    def test_missing_benchmark_library_is_optional(self):
        as_user = self.check(self.ALL_TOOLS, ["gtest/gtest.h"], "1000")
        self.assertEqual((as_user.returncode, as_user.stdout), (0, "checked\n"))
        self.assertIn("sudo apt-get install -y libbenchmark-dev", as_user.stderr)
        as_root = self.check(self.ALL_TOOLS, ["gtest/gtest.h"], "0")
        self.assertEqual((as_root.returncode, as_root.stdout), (0, "checked\n"))
        self.assertIn("would run: apt-get install -y --no-install-recommends libbenchmark-dev", as_root.stderr)

    def test_engine_needs_no_test_libraries(self):
        result = self.check(["cmake", "make", "g++"], [], "1000", tests=False)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "checked\n", ""))

    def test_root_without_apt_get_is_told_what_is_missing(self):
        result = self.check(["make"], self.ALL_HEADERS, "0")
        self.assertEqual(result.returncode, 1)
        self.assertIn("missing cmake g++", result.stderr)


if __name__ == "__main__":
    unittest.main()
