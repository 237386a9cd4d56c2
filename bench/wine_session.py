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
        # There is no window manager: Wine manages the windows itself instead of waiting for one
        # to confirm each change (as the window tests do; it took about 0.7 s of every start).
        subprocess.run(["wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed",
                        "/t", "REG_SZ", "/d", "N", "/f"], env=self.env, capture_output=True,
                       check=True)
        # Wine's desktop process starts with the first program that makes a window and ends soon
        # after the last one: a minimised program holds it up for the session, as the shell of a
        # Windows desktop is always up, so each start measures the program and not the desktop.
        self.desktop = self.start(["start", "/min", "/wait", "notepad.exe"], HERE)

    def start(self, command, folder, **kwargs):
        """Starts `wine COMMAND...` in `folder`, its output discarded."""
        return subprocess.Popen(["wine", *command], cwd=folder, env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, **kwargs)

    def stop(self):
        self.desktop.kill()
        self.desktop.wait()
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
        self.display.stop()
