#!/usr/bin/env python3
"""The board's server: one page on 127.0.0.1 and a bridge to the engine.

The engine runs as a child process speaking its protocol on stdin/stdout. The
page talks to this server over HTTP:

  GET  /                the page (index.html, board.css, board.js beside this file)
  GET  /events?since=N  long poll: engine lines numbered above N, and the
                        engine's state; answers at once when there is news,
                        else after about 20 seconds with no lines
  POST /send            text body: protocol lines for the engine's stdin
  POST /restart         end the engine (if it runs) and start a new one

Engine states: "starting" (process started, nothing read yet), "running",
"exited" (the process ended: crashed or quit) and "error" (could not be
started, e.g. not found). Each start is a new generation; lines carry theirs.

Python standard library only. POST requests must carry the header
"X-Board: 1", which a page from another site cannot send without the
server's consent, and the Host header must name this server.
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

HERE = os.path.dirname(os.path.abspath(__file__))
STATIC = {"/": ("index.html", "text/html"), "/index.html": ("index.html", "text/html"),
          "/board.css": ("board.css", "text/css"), "/board.js": ("board.js", "text/javascript")}
KEEP_LINES = 4000       # engine lines kept for late readers
POLL_SECONDS = 20.0     # longest wait of one long poll
MAX_SEND_BYTES = 64 * 1024


def _end_process(proc):
    """Asks an engine to end, and kills it if it does not within a second."""
    if proc is None:
        return
    try:
        proc.stdin.write(b"END\n")
        proc.stdin.flush()
    except OSError:
        pass
    try:
        proc.wait(timeout=1.0)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


class EngineBridge:
    """The engine process and the numbered lines it has sent (and was sent)."""

    def __init__(self, command, workdir):
        self.command = command
        self.workdir = workdir
        self.lock = threading.Condition()
        self.lines = []          # dicts: seq, gen, dir ("in" from the engine, "out" to it), text
        self.seq = 0
        self.gen = 0
        self.state = "error"
        self.message = "not started"
        self.proc = None
        self.starting = threading.Lock()  # one start or stop at a time

    # --- process ---------------------------------------------------------
    def start(self):
        with self.starting:
            with self.lock:
                old, self.proc = self.proc, None
                self.gen += 1
                gen = self.gen
            _end_process(old)
            with self.lock:
                self._launch_locked(gen)

    def stop(self):
        with self.starting:
            with self.lock:
                old, self.proc = self.proc, None
                self.gen += 1
            _end_process(old)

    def _launch_locked(self, gen):
        exe = self.command[0]
        if not (os.path.isfile(exe) and os.access(exe, os.X_OK)):
            self._set_state("error", "engine not found: %s (build it with tools/engine)" % exe)
            return
        try:
            os.makedirs(self.workdir, exist_ok=True)
            self.proc = subprocess.Popen(self.command, cwd=self.workdir, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        except OSError as e:
            self._set_state("error", "engine could not be started: %s" % e)
            return
        self._set_state("starting", "engine starting")
        threading.Thread(target=self._read, args=(self.proc, gen), daemon=True).start()

    def _read(self, proc, gen):
        for raw in proc.stdout:
            text = raw.decode("utf-8", "replace").rstrip("\r\n")
            with self.lock:
                if gen != self.gen:
                    return
                if self.state == "starting":
                    self.state, self.message = "running", "engine running"
                self._append(gen, "in", text)
        status = proc.wait()
        with self.lock:
            if gen != self.gen:
                return
            self.proc = None
            if status < 0:
                why = "engine crashed (signal %d)" % -status
            else:
                why = "engine stopped (exit status %d)" % status
            self._set_state("exited", why)

    def _set_state(self, state, message):
        self.state, self.message = state, message
        self.lock.notify_all()

    def _append(self, gen, direction, text):
        self.seq += 1
        self.lines.append({"seq": self.seq, "gen": gen, "dir": direction, "text": text})
        if len(self.lines) > KEEP_LINES:
            del self.lines[: len(self.lines) - KEEP_LINES]
        self.lock.notify_all()

    # --- requests from the page -------------------------------------------
    def send(self, text):
        """Writes lines to the engine; returns an error text or None."""
        lines = [line.strip() for line in text.replace("\r", "").split("\n") if line.strip()]
        with self.lock:
            if self.proc is None or self.state not in ("starting", "running"):
                return "the engine is not running (%s)" % self.message
            try:
                self.proc.stdin.write("".join(line + "\n" for line in lines).encode("ascii", "replace"))
                self.proc.stdin.flush()
            except OSError as e:
                return "cannot write to the engine: %s" % e
            for line in lines:
                self._append(self.gen, "out", line)
        return None

    def events(self, since, timeout):
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                fresh = [line for line in self.lines if line["seq"] > since]
                left = deadline - time.monotonic()
                if fresh or left <= 0 or since > self.seq:
                    break
                key = (self.state, self.gen)
                self.lock.wait(left)
                if (self.state, self.gen) != key:
                    fresh = [line for line in self.lines if line["seq"] > since]
                    break
            return {"state": self.state, "message": self.message, "gen": self.gen,
                    "last": self.seq, "lines": fresh}


class Handler(BaseHTTPRequestHandler):
    bridge = None
    host_names = ()
    server_version = "TavlikBoard"

    def log_message(self, fmt, *args):  # quiet: the terminal shows only the address
        pass

    def _reply(self, code, body, content_type="application/json"):
        data = body if isinstance(body, bytes) else body.encode("utf-8")
        self.send_response(code)
        self.send_header("Content-Type", content_type + "; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(data)

    def _json(self, code, obj):
        self._reply(code, json.dumps(obj))

    def _host_ok(self):
        return self.headers.get("Host", "") in self.host_names

    def do_GET(self):
        if not self._host_ok():
            return self._json(403, {"error": "unknown host"})
        url = urlparse(self.path)
        if url.path in STATIC:
            name, kind = STATIC[url.path]
            with open(os.path.join(HERE, name), "rb") as f:
                return self._reply(200, f.read(), kind)
        if url.path == "/events":
            query = parse_qs(url.query)
            try:
                since = int(query.get("since", ["0"])[0])
                wait = min(float(query.get("wait", [POLL_SECONDS])[0]), POLL_SECONDS)
            except ValueError:
                return self._json(400, {"error": "bad query"})
            return self._json(200, self.bridge.events(since, wait))
        self._json(404, {"error": "not found"})

    def do_POST(self):
        if not self._host_ok() or self.headers.get("X-Board") != "1":
            return self._json(403, {"error": "refused"})
        length = int(self.headers.get("Content-Length") or 0)
        if length > MAX_SEND_BYTES:
            return self._json(413, {"error": "too long"})
        body = self.rfile.read(length).decode("utf-8", "replace")
        url = urlparse(self.path)
        if url.path == "/send":
            error = self.bridge.send(body)
            return self._json(409 if error else 200, {"error": error} if error else {"ok": True})
        if url.path == "/restart":
            self.bridge.start()
            return self._json(200, {"ok": True})
        self._json(404, {"error": "not found"})


def _interrupt(signum, frame):
    raise KeyboardInterrupt


def main():
    parser = argparse.ArgumentParser(description="Serve the Tavlik board on 127.0.0.1.")
    parser.add_argument("--engine", required=True, help="path of the engine binary")
    parser.add_argument("--port", type=int, default=0, help="port (default: a free one)")
    parser.add_argument("--workdir", default=None, help="engine working directory (its log/ goes there)")
    parser.add_argument("engine_args", nargs="*", help="arguments passed to the engine")
    args = parser.parse_args()

    workdir = args.workdir or os.path.join(os.path.dirname(os.path.abspath(args.engine)), "board-run")
    bridge = EngineBridge([os.path.abspath(args.engine)] + args.engine_args, workdir)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    port = server.server_address[1]
    Handler.bridge = bridge
    Handler.host_names = ("127.0.0.1:%d" % port, "localhost:%d" % port)
    bridge.start()
    signal.signal(signal.SIGTERM, _interrupt)
    print("Tavlik board: http://127.0.0.1:%d/  (Ctrl+C to stop)" % port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
        bridge.stop()


if __name__ == "__main__":
    sys.exit(main())
