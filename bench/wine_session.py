"""Wine for benchmarks of the Windows build: Xvfb with a compositing manager (tests/gui/screen.py)
and a Wine prefix of its own, made once for the session, with no Mono or Gecko prompts."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "gui"))
from screen import Display  # noqa: E402


class WineSession:
    def __init__(self, prefix):
        self.display = Display()
        self.env = dict(self.display.env, WINEPREFIX=prefix, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        subprocess.run(["wineboot", "-i"], env=self.env, capture_output=True, check=True)

    def start(self, command, folder, **kwargs):
        """Starts `wine COMMAND...` in `folder`, its output discarded."""
        return subprocess.Popen(["wine", *command], cwd=folder, env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, **kwargs)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        self.display.stop()
