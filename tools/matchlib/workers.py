"""Worker threads for the match tools: each plays in an empty folder of its
own until its target returns, and a signal stops them all."""
import os
import tempfile
import threading


def run_workers(count, target, interrupted, prefix):
    """Runs `count` threads of target(folder), each with its own empty folder
    under a temporary one that is removed afterwards. On KeyboardInterrupt
    (the tools turn SIGINT and SIGTERM into one) calls interrupted() and
    gives each thread 10 s to end."""
    # An engine that a worker was starting as the run was stopped may still
    # write to its folder while the folders are removed: what is left then is
    # only scratch, not a reason to fail the run.
    with tempfile.TemporaryDirectory(prefix=prefix, ignore_cleanup_errors=True) as scratch:
        workers = []
        try:
            # A signal may come while the workers are still starting.
            for i in range(count):
                folder = os.path.join(scratch, "worker%d" % (i + 1))
                os.makedirs(folder)
                t = threading.Thread(target=target, args=(folder,), daemon=True)
                workers.append(t)
                t.start()
            for t in workers:
                while t.is_alive():
                    t.join(0.2)
        except KeyboardInterrupt:
            interrupted()
            for t in workers:
                t.join(10)
