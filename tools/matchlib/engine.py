"""Engine processes for the match tool: how an engine is described (command,
working folder, settings), how its folder is prepared, and one running
process with line-based, time-limited reads.
"""
import os
import selectors
import shlex
import shutil
import subprocess
import threading
import time


class EngineSpec:
    """What the match tool needs to start and set up one engine.

    command   shell-style command line; a relative path in it (a word with
              a slash that names an existing file) is taken from the folder
              the tool was started in, else from `cwd`
    cwd       working folder (None: a fresh temporary folder); copied to a
              temporary folder first when it is not writable
    init      lines sent before START, after "INFO RULE 4"
    threads   INFO THREAD_NUM after START (None: not sent)
    memory_mb INFO MAX_MEMORY in bytes after START (None or 0: not sent)
    hash_mb   INFO HASH_SIZE in KiB after START (None: not sent)
    turn_ms   this engine's own turn time (None: the match's), for matches
              at time odds
    """

    def __init__(self, name, command, cwd=None, init=(), threads=None, memory_mb=None, hash_mb=None,
                 turn_ms=None):
        self.name = name
        self.cwd = os.path.abspath(cwd) if cwd else None
        self.argv = shlex.split(command)
        if not self.argv:
            raise ValueError("empty engine command")
        for i, word in enumerate(self.argv):
            if os.sep in word and not os.path.isabs(word):
                for base in (os.getcwd(), self.cwd):
                    if base and os.path.exists(os.path.join(base, word)):
                        self.argv[i] = os.path.abspath(os.path.join(base, word))
                        break
        self.init = list(init)
        self.threads = threads
        self.memory_mb = memory_mb
        self.hash_mb = hash_mb
        self.turn_ms = turn_ms

    def turn_time(self, match_turn_ms):
        """The turn time this engine plays at, in ms."""
        return self.turn_ms or match_turn_ms

    def setup_lines(self):
        """INFO lines after START, besides the time settings."""
        lines = []
        if self.memory_mb:
            lines.append("INFO MAX_MEMORY %d" % (self.memory_mb * 1024 * 1024))
        if self.hash_mb is not None:
            lines.append("INFO HASH_SIZE %d" % (self.hash_mb * 1024))
        if self.threads is not None:
            lines.append("INFO THREAD_NUM %d" % self.threads)
        return lines

    def prepare_folder(self, scratch):
        """The folder to run in: `cwd` itself when writable, else a copy of
        it under `scratch`; a new empty folder under `scratch` when there is
        no `cwd`."""
        if self.cwd and os.access(self.cwd, os.W_OK):
            return self.cwd
        folder = os.path.join(scratch, self.name)
        if self.cwd:
            shutil.copytree(self.cwd, folder)
            for base, dirs, files in os.walk(folder):
                for entry in dirs + files:
                    path = os.path.join(base, entry)
                    os.chmod(path, os.stat(path).st_mode | 0o200)
            os.chmod(folder, os.stat(folder).st_mode | 0o200)
        else:
            os.makedirs(folder)
        return folder


class Running:
    """Every live engine process, so that an interrupted match can end them."""
    lock = threading.Lock()
    processes = set()

    @classmethod
    def kill_all(cls):
        with cls.lock:
            for proc in list(cls.processes):
                if proc.poll() is None:
                    proc.kill()


class Engine:
    """One engine process with line-based, time-limited reads. Lines other
    than the expected answer (MESSAGE, DEBUG, ERROR, ...) are kept in
    `notes` as they are skipped."""

    def __init__(self, argv, workdir):
        self.proc = subprocess.Popen(argv, cwd=workdir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, bufsize=0, start_new_session=True)
        with Running.lock:
            Running.processes.add(self.proc)
        self.buffer = b""
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.proc.stdout, selectors.EVENT_READ)
        self.notes = []
        self.closed_output = False

    def send(self, line):
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass

    def read_line(self, timeout):
        """Next line, or None on timeout or end of output."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not self.selector.select(left):
                return None
            chunk = os.read(self.proc.stdout.fileno(), 65536)
            if not chunk:
                self.closed_output = True
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode(errors="replace").strip()

    def read_answer(self, timeout, wanted=None):
        """The first line that is not MESSAGE, DEBUG or ERROR (or, with
        `wanted`, the first line equal to it); None on timeout or exit."""
        deadline = time.monotonic() + timeout
        while True:
            line = self.read_line(max(0.0, deadline - time.monotonic()))
            if line is None:
                return None
            if wanted is not None:
                if line == wanted:
                    return line
            elif line and not line.startswith(("MESSAGE", "DEBUG", "ERROR")):
                return line
            if line and not line.startswith(("MESSAGE", "DEBUG")):
                self.notes.append(line)

    def exit_code(self):
        """The exit code, or None while the process runs. A process that
        closed its output is given a moment to finish exiting."""
        if self.closed_output:
            try:
                return self.proc.wait(timeout=2)
            except subprocess.TimeoutExpired:
                pass
        return self.proc.poll()

    def close(self):
        """Ends the process (END, then kill after 5 s); its exit code, or
        "killed" when it had to be killed."""
        self.send("END")
        try:
            code = self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            code = "killed"
        with Running.lock:
            Running.processes.discard(self.proc)
        self.selector.close()
        for pipe in (self.proc.stdin, self.proc.stdout):
            try:
                pipe.close()
            except OSError:
                pass
        return code
