"""Where the tests find the built engine."""
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def built_engine():
    """The test build's engine, else the release build's, else None."""
    for build in ("test", "release"):
        path = os.path.join(ROOT, "build", build, "pbrain-tavlik")
        if os.access(path, os.X_OK):
            return path
    return None
