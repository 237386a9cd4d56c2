"""The real X11 launcher, in Xvfb with a compositing manager, against fault_server.py: the same
cases as the Windows build's window tests (test_launcher_window), run on the native program, and
the X11 program's own message boxes.

The launcher is branded by pakwright with the same settings record (http://127.0.0.1:18642/,
bin\\game.exe); the published game holds posix_test_game.sh as bin/game.exe. Environment:
GUI_LAUNCHER and GUI_PAKWRIGHT (the native programs), GUI_SETTINGS, GUI_TEST_GAME (the game script), GUI_PREDICTION, SKIN_DIR, FORM_LAYOUT; GUI_NO_COMPOSITOR=1 runs the
screen without a compositing manager, so the background layer takes its shape-mask path.

One Xvfb and one session bus (dbus-daemon, where the launcher sends its taskbar progress) serve
every test of the module.
"""
import os
import re
import subprocess
import sys
import unittest

import test_launcher_window as window_tests
from screen import Display, OtherClient, wait_for

bus = None
# The line that ends every report of a sanitizer (ThreadSanitizer, AddressSanitizer, ...).
SANITIZER_REPORT = re.compile(r"^SUMMARY: \w+Sanitizer:", re.MULTILINE)


class SessionBus:
    """A session bus of the tests' own, and dbus-monitor's record of the launcher-entry signals."""

    def __init__(self):
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL)
        self.address = self.daemon.stdout.readline().decode().strip()

    def monitor(self, record):
        """Starts recording into the file `record`; returns once the monitor listens."""
        with open(record, "w", encoding="utf-8") as out:
            process = subprocess.Popen(
                ["dbus-monitor", "--address", self.address,
                 "type='signal',interface='com.canonical.Unity.LauncherEntry'"],
                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL)
        # A monitor gives up its own name when it turns into a monitor.
        wait_for(lambda: "NameLost" in read_text(record), 20)
        return process

    def stop(self):
        self.daemon.terminate()
        self.daemon.wait(timeout=10)
        self.daemon.stdout.close()


def read_text(path):
    with open(path, encoding="utf-8") as text:
        return text.read()


def setUpModule():
    # The shared cases reach the screen, and name the game's path, through their module's globals.
    global bus
    composited = os.environ.get("GUI_NO_COMPOSITOR") != "1"
    window_tests.display = Display(composited=composited)
    window_tests.windows_path = lambda path: path
    window_tests.wine_env = None
    bus = SessionBus()


def tearDownModule():
    bus.stop()
    window_tests.display.stop()


class X11LauncherWindowTest(window_tests.LauncherWindowTest):
    def setUp(self):
        super().setUp()
        self.errors = []

    def tearDown(self):
        # A sanitizer writes its summary as the process ends, and a killed one may still be
        # writing: the files are read once the last launcher has ended, before the world goes.
        if self.launcher and self.launcher.poll() is None:
            self.launcher.kill()
            self.launcher.wait(timeout=30)
        reported = []
        for number, path in enumerate(self.errors, 1):
            text = read_text(path)
            if text:
                sys.stderr.write("--- standard error of launcher start %d ---\n%s" % (number, text))
            if SANITIZER_REPORT.search(text):
                reported.append(number)
        super().tearDown()
        # A launcher that was killed, or whose exit code the case does not look at, ends without
        # the sanitizer's exit code: its report alone tells.
        self.assertEqual(reported, [], "sanitizer reports from launcher starts %s" % reported)

    def start_launcher(self):
        display = window_tests.display
        env = dict(display.env, DBUS_SESSION_BUS_ADDRESS=bus.address)
        # What the launcher writes on standard error (a sanitizer's report) shows in the output;
        # every start has a file of its own, so a second start does not truncate the first's.
        self.errors.append(os.path.join(self.world, "launcher-%d.err" % (len(self.errors) + 1)))
        with open(self.errors[-1], "w", encoding="utf-8") as sink:
            self.launcher = subprocess.Popen(["./launcher.exe"], cwd=self.player, env=env,
                                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                             stderr=sink)

        layers = wait_for(lambda: len(display.windows(window_tests.CAPTION)) == 2,
                          window_tests.START_TIMEOUT)
        self.assertTrue(layers, "the launcher did not show its two layers")
        return display.windows(window_tests.CAPTION)

    def program_command(self, program):
        return [program]

    def test_a_digest_mismatch_shows_a_box_that_enter_dismisses(self):
        display = window_tests.display
        subprocess.run([sys.executable, os.path.join(window_tests.SERVERS, "make_content.py"),
                        self.game, self.content, "--wrong-hash", "bin\\world.pak"], check=True)
        self.serve()
        signals = os.path.join(self.world, "signals.txt")
        monitor = bus.monitor(signals)
        self.addCleanup(monitor.wait, 10)
        self.addCleanup(monitor.terminate)
        background = self.start_launcher()[0]
        origin = self.origin()
        # The box's caption is the entry's path, its text "Hashes mismatch!".
        boxes = wait_for(lambda: display.windows(r"bin\\world\.pak"), window_tests.RUN_TIMEOUT)
        self.assertEqual(len(boxes or []), 1, "no message box for the mismatch")
        box = boxes[0]
        self.assertEqual(display.transient_for(box), background)
        self.assertShowsText(box)

        with self.subTest("the box is modal and the run waits on it"):
            start = self.screen_point("fileProgress", dx=20)
            display.drag(start, (start[0] + 60, start[1] + 40))
            self.assertEqual(self.origin(), origin)
            self.assertIsNone(self.launcher.poll())
            self.assertFalse(os.path.exists(os.path.join(self.player, "bin", "data.dat")))

        with self.subTest("the download's progress reached the desktop's launcher entry"):
            text = read_text(signals)
            self.assertIn('string "application://launcher.exe.desktop"', text)
            self.assertRegex(text, r'"progress-visible"\s+variant\s+boolean true')
            progress = [float(value) for value in re.findall(r'"progress"\s+variant\s+double ([0-9.e-]+)', text)]
            self.assertGreater(max(progress, default=0), 0.5)

        display.key("Return")
        # A failed download phase ends the process with exit code 0 once its box is closed.
        self.assertEqual(self.wait_for_exit(), 0)
        self.assertFalse(os.path.exists(os.path.join(self.player, "bin", "world.pak")))
        self.assertFalse(os.path.exists(os.path.join(self.player, "bin", "data.dat")))

    def test_a_lost_display_ends_the_launcher_with_exit_code_1(self):
        # A broken connection ends the program at once with 1, with the finished first run's thread
        # not joined: nothing may destroy the run's program-wide state under it (a sanitizer's
        # report would end it with another code).
        self.serve()
        background = self.start_launcher()[0]
        downloaded = window_tests.DOWNLOADED
        self.assertEqual(self.wait_for_status(downloaded), downloaded)
        window_tests.display.run(["xkill", "-id", background])
        self.assertEqual(self.wait_for_exit(), 1)

    def test_a_layer_destroyed_by_another_client_leaves_the_launcher_running(self):
        # Another client destroys the foreground while the run downloads; dragging the background
        # then moves a layer that is gone. The X errors this brings are reported on standard error,
        # each once, and the program goes on: the run ends and a close request ends it with 0.
        display = window_tests.display
        self.serve("--slow", "1")  # the run still downloads when the layer goes
        layers = self.start_launcher()
        foreground = next(window for window in layers if display.transient_for(window))
        background = next(window for window in layers if window != foreground)
        other = OtherClient(display.name)
        self.addCleanup(other.disconnect)
        downloading = wait_for(lambda: any(" download.php" in line or ".bz2" in line
                                           for line in self.requests()), window_tests.RUN_TIMEOUT)
        self.assertTrue(downloading, "the download did not begin")
        other.destroy(foreground)
        x, y = display.position(background)
        left, top, _, height, _ = self.layout["fileProgress"]
        start = (x + left + 20, y + top + height // 2)
        display.drag(start, (start[0] + 60, start[1] + 40))
        self.assertTrue(wait_for(lambda: display.position(background) == (x + 60, y + 40), 10),
                        "the background did not follow the drag")
        self.assertIsNone(self.launcher.poll(), "the launcher ended")
        data = os.path.join(self.player, "bin", "data.dat")
        self.assertTrue(wait_for(lambda: os.path.exists(data), window_tests.RUN_TIMEOUT),
                        "the run did not finish")
        other.close(background)
        self.assertEqual(self.wait_for_exit(), 0)
        reports = [line for line in read_text(self.errors[-1]).splitlines()
                   if line.startswith("X error: ")]
        self.assertTrue(reports, "no X error was reported")
        self.assertEqual(len(reports), len(set(reports)), "an X error was reported twice")

    def assertShowsText(self, box):
        """The box's text is drawn: dark ink on its white body, beside the icon (once the box has
        painted what its mapping exposed)."""
        display = window_tests.display
        x, y = display.position(box)

        def ink():
            shot = display.screenshot()
            return sum(1 for py in range(y + 30, y + 80) for px in range(x + 60, x + 200)
                       if max(shot.pixel(px, py)) < 96)

        self.assertGreater(wait_for(lambda: ink() > 40, 20, step=0.5) and ink(), 40,
                           "the box shows no text")


if __name__ == "__main__":
    unittest.main()
