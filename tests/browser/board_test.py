#!/usr/bin/env python3
"""The board page in a real browser: headless Chromium driven through
chromedriver's WebDriver protocol (Python standard library only).

It serves the page with tools/board_ui/server.py and the given engine, then:
plays a short game against the engine, takes one move back, sets up a
position from a move list and checks Black's forbidden point with its reason,
analyses it with two lines, kills the engine and restarts it from the page.
A screenshot of the analysis goes to build/board/board.png.

Installs chromium and chromium-driver with apt-get when they are missing and
it runs as root; skips (exit status 0, a "SKIP" line) when it cannot.

  tests/browser/board_test.py [--engine build/test/pbrain-tavlik] [--keep-open]
"""

import argparse
import base64
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCREENSHOT = os.path.join(ROOT, "build", "board", "board.png")
CHROME_ARGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update", "--disable-sync",
               "--disable-dev-shm-usage", "--window-size=1280,900"]
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


def skip(why):
    print("SKIP board browser test: " + why)
    sys.exit(0)


def find_browser():
    chrome = shutil.which("chromium") or shutil.which("chromium-browser")
    driver = shutil.which("chromedriver")
    return chrome, driver


def ensure_browser():
    chrome, driver = find_browser()
    if chrome and driver:
        return chrome, driver
    if os.geteuid() != 0 or not shutil.which("apt-get"):
        skip("chromium and chromium-driver are not installed, and apt-get cannot be run here")
    print("installing chromium and chromium-driver with apt-get ...", flush=True)
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    for command in (["apt-get", "update"],
                    ["apt-get", "install", "-y", "--no-install-recommends", "chromium", "chromium-driver"]):
        if subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT).returncode != 0:
            skip("'%s' failed, so there is no browser to test with" % " ".join(command))
    chrome, driver = find_browser()
    if not (chrome and driver):
        skip("chromium or chromedriver still missing after apt-get install")
    return chrome, driver


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(what, check, timeout=20.0, step=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(step)


class WebDriver:
    """The few WebDriver commands the test needs."""

    def __init__(self, port, chrome, profile):
        self.base = "http://127.0.0.1:%d" % port
        wait_until("chromedriver", self._alive, timeout=15)
        caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome", "goog:chromeOptions": {
            "binary": chrome, "args": CHROME_ARGS + ["--user-data-dir=" + profile]}}}}
        self.session = self._call("POST", "/session", caps)["sessionId"]

    def _alive(self):
        try:
            with urllib.request.urlopen(self.base + "/status", timeout=1) as r:
                return json.load(r)["value"].get("ready", False)
        except (OSError, ValueError):
            return False

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as r:
                return json.load(r)["value"]
        except urllib.error.HTTPError as e:
            raise AssertionError("WebDriver %s %s: %s" % (method, path, e.read().decode()[:500]))

    def cmd(self, method, path, body=None):
        return self._call(method, "/session/" + self.session + path, body)

    def open(self, url):
        self.cmd("POST", "/url", {"url": url})

    def js(self, script, *args):
        return self.cmd("POST", "/execute/sync", {"script": script, "args": list(args)})

    def js_async(self, script, *args):
        return self.cmd("POST", "/execute/async", {"script": script, "args": list(args)})

    def find(self, css):
        return self.cmd("POST", "/element", {"using": "css selector", "value": css})[ELEMENT]

    def click(self, css):
        # The board is drawn anew when the page hears from the engine; an
        # element found just before that is gone by the click: find it again.
        for attempt in range(3):
            try:
                self.cmd("POST", "/element/%s/click" % self.find(css), {})
                return
            except AssertionError as e:
                if "stale element reference" not in str(e) or attempt == 2:
                    raise

    def type(self, css, text):
        element = self.find(css)
        self.cmd("POST", "/element/%s/clear" % element, {})
        self.cmd("POST", "/element/%s/value" % element, {"text": text})

    def select(self, css, value):
        self.js("const s = document.querySelector(arguments[0]); s.value = arguments[1];"
                "s.dispatchEvent(new Event('change'));", css, value)

    def text(self, css):
        return self.js("const e = document.querySelector(arguments[0]); return e ? e.textContent : null;", css)

    def screenshot(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.cmd("GET", "/screenshot")))

    def quit(self):
        try:
            self.cmd("DELETE", "")
        except (AssertionError, OSError):
            pass


def point(x, y):
    return ".hit[data-x='%d'][data-y='%d']" % (x, y)


def stones(driver):
    return driver.js("return Array.from(document.querySelectorAll('circle.stone'))"
                     ".map(s => [Number(s.dataset.n), Number(s.dataset.x), Number(s.dataset.y)])"
                     ".sort((a, b) => a[0] - b[0]);")


def engine_ready(driver):
    return driver.text("#engine-state") == "Engine ready."


def run(driver, board_url, server):
    driver.open(board_url)
    wait_until("the engine to be ready", lambda: engine_ready(driver), timeout=60)
    driver.select("#turn-time", "500")

    # A short game: Black by hand, White by the engine; the board shows 15 x 15
    # with a-o and 1-15.
    assert driver.js("return document.querySelectorAll('.hit').length;") == 225
    labels = driver.js("return Array.from(document.querySelectorAll('text.label')).map(t => t.textContent);")
    assert "a" in labels and "o" in labels and "15" in labels and "p" not in labels, labels
    for count, (x, y) in ((2, (7, 7)), (4, (6, 8))):
        driver.click(point(x, y))
        wait_until("the engine's reply", lambda: len(stones(driver)) == count and engine_ready(driver))
    game = stones(driver)
    assert game[0][1:] == [7, 7] and game[2][1:] == [6, 8], game
    assert driver.js("return document.getElementById('last-move') !== null;")
    moves = driver.js("return document.getElementById('moves').value;")
    assert moves.startswith("h8") and len(moves) >= 8, moves

    # Take back: the engine's reply and Black's move go, Black is to move again.
    driver.click("#takeback")
    wait_until("the take-back", lambda: len(stones(driver)) == 2)
    assert stones(driver) == game[:2], stones(driver)
    assert driver.text("#status").startswith("Black to move (move 3)"), driver.text("#status")
    time.sleep(0.5)
    assert len(stones(driver)) == 2 and engine_ready(driver), "the engine moved after the take-back"

    # Analysis of this opening with two lines: both lines and the best move
    # show and deepen; Stop ends the search at once.
    driver.select("#nbest", "2")
    driver.click("#analyse")
    wait_until("two analysis lines at depth 6 or more", lambda: driver.js(
        "const rows = document.querySelectorAll('#lines tbody tr');"
        "return rows.length === 2 && Number(rows[1].cells[2].textContent.split('-')[0]) >= 6"
        " && document.getElementById('best-move') !== null;"), timeout=30)
    assert driver.text("#analysis-summary").startswith("Depth "), driver.text("#analysis-summary")
    assert driver.text("#engine-state") == "Engine analysing.", driver.text("#engine-state")
    # Timed in the page: from the click to the engine's answer.
    stop_ms = driver.js_async(
        "const done = arguments[arguments.length - 1], t0 = performance.now();"
        "document.getElementById('analyse').click();"
        "const tick = () => document.getElementById('engine-state').textContent === 'Engine ready.'"
        "  ? done(performance.now() - t0) : (performance.now() - t0 > 5000 ? done(-1) : setTimeout(tick, 5));"
        "tick();")
    assert 0 <= stop_ms, "the analysis did not stop within 5 s"
    assert driver.text("#analysis-summary") == "Analysis is off."
    assert len(stones(driver)) == 2

    # Move lists in the players' notation: letter for y, number size - x.
    driver.select("#engine-side", "none")
    driver.type("#moves", "H8 i9j10")
    driver.click("#load")
    wait_until("the letter list", lambda: [s[1:] for s in stones(driver)] == [[7, 7], [6, 8], [5, 9]])
    driver.click("#copy")
    assert driver.js("return document.getElementById('moves').value;") == "h8i9j10"

    # A position from a protocol list: 7,7 (h8) is a double three for Black.
    driver.type("#moves", "7,5 0,0 7,6 0,2 5,7 14,14 6,7 14,12")
    driver.click("#load")
    wait_until("the set-up", lambda: len(stones(driver)) == 8)
    mark = wait_until("the forbidden mark", lambda: driver.js(
        "const f = document.querySelector(\".forbid[data-x='7'][data-y='7']\");"
        "return f ? f.dataset.reason : null;"))
    assert mark == "33", mark
    driver.click(point(7, 7))
    assert "forbidden to Black (double three)" in driver.text("#status"), driver.text("#status")
    assert len(stones(driver)) == 8
    assert driver.js("return document.getElementById('moves').value;") == "f8a15g8c15h10o1h9m1"

    # Black wins here: the analysis says so in Black's own moves.
    driver.click("#numbers")
    driver.click("#analyse")
    wait_until("a proven win", lambda: (driver.text("#lines tbody tr:first-child td.score") or "").startswith(
        "Black wins in "), timeout=30)
    wait_until("the best move", lambda: driver.js("return document.getElementById('best-move') !== null;"))
    driver.screenshot(SCREENSHOT)
    driver.click("#analyse")
    wait_until("the analysis to stop", lambda: engine_ready(driver), timeout=5)

    # The engine dies: the page says so and brings it back with one button.
    engine_pid = int(subprocess.check_output(["pgrep", "-P", str(server.pid)]).split()[0])
    os.kill(engine_pid, signal.SIGKILL)
    wait_until("the crash message", lambda: "crashed" in (driver.text("#engine-error-text") or ""))
    assert driver.js("return document.getElementById('engine-error').hidden;") is False
    driver.click("#restart")
    wait_until("the restarted engine", lambda: engine_ready(driver), timeout=60)
    mark = wait_until("the forbidden mark again", lambda: driver.js(
        "const f = document.querySelector(\".forbid[data-x='7'][data-y='7']\"); return f ? f.dataset.reason : null;"))
    assert mark == "33"
    return stop_ms


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", default=os.path.join(ROOT, "build", "test", "pbrain-tavlik"))
    parser.add_argument("--keep-open", action="store_true", help="leave the page served until Ctrl+C")
    args = parser.parse_args()
    if not os.access(args.engine, os.X_OK):
        sys.exit("no engine at %s: build it first (tools/test or tools/engine)" % args.engine)
    chrome, chromedriver = ensure_browser()

    started = time.monotonic()
    workdir = tempfile.mkdtemp(prefix="tavlik-board-test-")
    processes = []
    driver = None
    try:
        server = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "board_ui", "server.py"),
                                   "--engine", args.engine, "--workdir", os.path.join(workdir, "engine"),
                                   "--", "HASH_SIZE", "65536"],
                                  stdout=subprocess.PIPE, text=True)
        processes.append(server)
        banner = server.stdout.readline()
        assert banner.startswith("Tavlik board: http://127.0.0.1:"), banner
        board_url = banner.split()[2]
        driver_port = free_port()
        processes.append(subprocess.Popen([chromedriver, "--port=%d" % driver_port],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        driver = WebDriver(driver_port, chrome, os.path.join(workdir, "profile"))
        stop_ms = run(driver, board_url, server)
        print("board browser test passed in %.0f s; analysis stopped in %.0f ms; screenshot %s"
              % (time.monotonic() - started, stop_ms, os.path.relpath(SCREENSHOT, ROOT)))
        if args.keep_open:
            print("serving " + board_url + " until Ctrl+C")
            server.wait()
    finally:
        if driver:
            driver.quit()
        for p in reversed(processes):
            p.terminate()
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
