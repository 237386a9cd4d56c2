"""The real X11 launcher, in Xvfb with a compositing manager, against fault_server.py: the same
cases as the Windows build's window tests (test_launcher_window), run on the native program.

The launcher is built with the same settings record (http://127.0.0.1:18642/, bin\\game.exe); the
published game holds posix_test_game.sh as bin/game.exe. Environment: GUI_LAUNCHER (the native
program), GUI_TEST_GAME (the game script), GUI_PREDICTION, SKIN_DIR, FORM_LAYOUT.

One Xvfb serves every test of the module.
"""
import subprocess
import unittest

import test_launcher_window as window_tests
from screen import Display, wait_for


def setUpModule():
    # The shared cases reach the screen, and name the game's path, through their module's globals.
    window_tests.display = Display()
    window_tests.windows_path = lambda path: path


def tearDownModule():
    window_tests.display.stop()


class X11LauncherWindowTest(window_tests.LauncherWindowTest):
    def start_launcher(self):
        display = window_tests.display
        self.launcher = subprocess.Popen(["./launcher.exe"], cwd=self.player, env=display.env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        layers = wait_for(lambda: len(display.windows(window_tests.CAPTION)) == 2,
                          window_tests.START_TIMEOUT)
        self.assertTrue(layers, "the launcher did not show its two layers")
        return display.windows(window_tests.CAPTION)

    def program_command(self, program):
        return [program]


if __name__ == "__main__":
    unittest.main()
