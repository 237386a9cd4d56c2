"""The real launcher.exe under Wine, in Xvfb with a compositing manager, against fault_server.py.

The kit's launcher.exe is branded by pakwright.exe, as an operator brands a release, with a settings
record for http://127.0.0.1:18642/ and bin\\game.exe; the published game holds the test game
program as bin\\game.exe, so a first run downloads it and Start runs it. Environment: GUI_LAUNCHER,
GUI_PAKWRIGHT, GUI_TEST_GAME (the Windows programs), GUI_SETTINGS (the settings record),
GUI_PREDICTION (the program that writes the screen the window logic predicts), SKIN_DIR (the
default skin's pictures), FORM_LAYOUT (the form's layout), GUI_WINE_PREFIX (a Wine prefix of its
own).

One Xvfb serves every test of the module.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from screen import Display, read_rgba, text_width, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
SERVERS = os.path.join(HERE, "..", "..", "testkit", "servers")
PORT = 18642
CAPTION = "Zentora"
FONT = "/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf"
# Bounds on waiting for the program under test; generous, as Wine starts slowly on a busy machine.
START_TIMEOUT = 90
RUN_TIMEOUT = 120

DOWNLOADED = "Download complete, You may start the game"
UP_TO_DATE = "All files are up to date, You may start the game"
# What the status area may show while and after a run; read back by the width of its text.
STATUSES = [DOWNLOADED, UP_TO_DATE, "Downloading updates list", "Checking files, please wait...",
            "Could not update files"]

# Parts of the window whose pixels the prediction does not hold (see assertShowsWindow).
UNPREDICTED = ("file_progress", "total_progress", "downloadStatus", "lblStatus", "speedStatus",
               "fileProgress", "totalProgress", "StartBtn", "FullCheckBtn")
TOLERANCE = 6

display = None
wine_env = None
predictions = {}  # desktop colour -> the predicted screen


def setUpModule():
    global display, wine_env
    display = Display()
    wine_env = dict(display.env, WINEPREFIX=os.environ["GUI_WINE_PREFIX"], WINEDEBUG="-all",
                    WINEDLLOVERRIDES="mscoree,mshtml=")
    subprocess.run(["wineboot", "-i"], env=wine_env, stdin=subprocess.DEVNULL,
                   capture_output=True, check=True, timeout=300)
    # There is no window manager: Wine itself manages the windows (shows, minimises, moves) instead
    # of waiting for one to confirm each change.
    subprocess.run(["wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed",
                    "/t", "REG_SZ", "/d", "N", "/f"], env=wine_env, stdin=subprocess.DEVNULL,
                   capture_output=True, check=True, timeout=120)


def tearDownModule():
    subprocess.run(["wineserver", "-k"], env=wine_env, capture_output=True)
    display.stop()


def layout():
    """name -> (left, top, width, height, element) of every component of the form."""
    components = {}
    for element in ElementTree.parse(os.environ["FORM_LAYOUT"]).getroot():
        rect = tuple(int(element.get(key)) for key in ("left", "top", "width", "height"))
        components[element.get("name")] = rect + (element,)
    return components


def inside(rect, x, y):
    left, top, width, height = rect
    return left <= x < left + width and top <= y < top + height


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


branded = None  # the branded launcher, made once per module


def branded_launcher():
    """GUI_LAUNCHER branded by GUI_PAKWRIGHT with GUI_SETTINGS: the launcher under test is the
    kit's own program as an operator makes it theirs, not a second build with other settings."""
    global branded
    if branded is None:
        folder = tempfile.mkdtemp(prefix="launcher-branded-")
        branded = os.path.join(folder, os.path.basename(os.environ["GUI_LAUNCHER"]))
        pakwright = os.environ["GUI_PAKWRIGHT"]
        runner = ["wine"] if pakwright.endswith(".exe") else []
        subprocess.run(runner + [pakwright, "brand", windows_path(os.environ["GUI_LAUNCHER"]),
                                 windows_path(branded), "--settings",
                                 windows_path(os.environ["GUI_SETTINGS"])],
                       env=wine_env, stdin=subprocess.DEVNULL, capture_output=True, check=True,
                       timeout=120)
    return branded


def file_bytes(path):
    with open(path, "rb") as source:
        return source.read()


class LauncherWindowTest(unittest.TestCase):
    def setUp(self):
        self.world = tempfile.mkdtemp(prefix="launcher-gui-")
        self.game = os.path.join(self.world, "game")
        self.content = os.path.join(self.world, "content")
        self.player = os.path.join(self.world, "player")
        os.makedirs(os.path.join(self.game, "bin"))
        os.makedirs(self.player)
        shutil.copy(os.environ["GUI_TEST_GAME"], os.path.join(self.game, "bin", "game.exe"))
        with open(os.path.join(self.game, "bin", "world.pak"), "wb") as pak:
            pak.write(os.urandom(1 << 20))
        subprocess.run([sys.executable, os.path.join(SERVERS, "make_content.py"), self.game,
                        self.content], check=True)
        shutil.copy(branded_launcher(), os.path.join(self.player, "launcher.exe"))
        self.server = None
        self.launcher = None
        self.layout = layout()
        display.move_mouse(5, 5)  # away from the window: no button shows its hover picture

    def tearDown(self):
        if self.launcher and self.launcher.poll() is None:
            self.launcher.kill()
            self.launcher.wait(timeout=30)
        if self.server:
            self.server.stdin.close()
            self.server.wait(timeout=10)
            self.server.stdout.close()
        shutil.rmtree(self.world, ignore_errors=True)

    def serve(self, *flags):
        self.log = os.path.join(self.world, "requests.log")
        self.server = subprocess.Popen(
            [sys.executable, os.path.join(SERVERS, "fault_server.py"), self.content, "--port",
             str(PORT), "--log", self.log, *flags], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.server.stdout.readline()

    def requests(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as log:
            return log.read().splitlines()

    def list_requests(self):
        return sum(1 for line in self.requests() if line == "GET files.xml")

    def wait_for_status(self, wanted):
        """Reads the status area until it shows `wanted`; returns what it showed last."""
        shown = [None]

        def showing():
            shown[0] = self.status_text(display.screenshot(), self.origin(), STATUSES)
            return shown[0] == wanted

        wait_for(showing, RUN_TIMEOUT, step=0.5)
        return shown[0]

    def start_launcher(self):
        self.launcher = subprocess.Popen(["wine", "launcher.exe"], cwd=self.player, env=wine_env,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        layers = wait_for(lambda: len(display.windows(CAPTION)) == 2, START_TIMEOUT)
        self.assertTrue(layers, "the launcher did not show its two layers")
        return display.windows(CAPTION)

    def layer_positions(self):
        return {display.position(window) for window in display.windows(CAPTION)}

    def origin(self):
        """The client origin of both layers, which must coincide."""
        positions = self.layer_positions()
        self.assertEqual(len(positions), 1, "the two layers are not at one place: %s" % positions)
        return positions.pop()

    def moved_origin(self, wanted):
        """The origin once both layers are at `wanted`, or the layers' places after 10 seconds. The
        dragged layer moves first and the other follows it: a look in between sees them apart."""
        wait_for(lambda: self.layer_positions() == {wanted}, 10)
        return self.origin()

    def screen_point(self, name, dx=None, dy=None):
        left, top, width, height, _ = self.layout[name]
        x, y = self.origin()
        return x + left + (width // 2 if dx is None else dx), y + top + (height // 2 if dy is None else dy)

    def button_point(self, name):
        """The screen point of the button's opaque pixel nearest its centre: a pixel of alpha 0 is
        outside the foreground's region, and a press there reaches the background layer."""
        left, top, width, height, element = self.layout[name]
        if element.get("up") is None:
            return self.screen_point(name)
        picture = read_rgba(os.path.join(os.environ["SKIN_DIR"], "layout",
                                         element.get("up").lower() + ".png"))
        opaque = [(x, y) for y in range(picture.height) for x in range(picture.width)
                  if picture.pixel(x, y)[3] == 255]
        x, y = min(opaque, key=lambda p: (p[0] - width // 2) ** 2 + (p[1] - height // 2) ** 2)
        return self.screen_point(name, dx=x, dy=y)

    def wait_for_exit(self):
        try:
            return self.launcher.wait(timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.fail("the launcher did not end")

    # --- what the screen must show ---

    def assertShowsWindow(self, origin):
        """Compares the window's pixels with the composite that the window logic predicts
        (window_prediction: both layers built as the launcher builds them, over the null window
        system, composed over the desktop's colour). Labels, bars and the two pack buttons are left
        out: their text comes from the system's font rasteriser and their pictures change with the
        run's progress, while the prediction shows the window before its first run.

        A moved window may still be painting what the move exposed (without a compositing manager
        the server asks the program for those pixels): fresh screenshots are compared for up to
        20 seconds before the last comparison counts.

        Tolerance: %d per channel, for a compositor that blends the premultiplied skin over the
        desktop with its own rounding (XRender's 8-bit OVER); the foreground's pixels arrive as
        the logic painted them. 1 in 1000 pixels may exceed it (edge pixels of the rounded
        shapes). Without a compositing manager (X11's shape path, black root) the tolerance is 0:
        nothing blends on the way to the screen, and the background layer shows the premultiplied
        skin, which is the prediction over black to the bit.""" % TOLERANCE
        results = []

        def matches():
            results.append(self.compare_with_prediction(display.screenshot(), origin))
            checked, wrong, _ = results[-1]
            return wrong <= checked // 1000

        wait_for(matches, 20, step=0.5)
        checked, wrong, worst = results[-1]
        _, _, width, height, _ = self.layout["background"]
        self.assertGreater(checked, width * height // 2)
        self.assertLessEqual(wrong, checked // 1000, "pixels off the composite: %s" % worst)

    def compare_with_prediction(self, shot, origin):
        """(pixels compared, pixels off by more than the tolerance, the first few of those)."""
        expected = self.prediction(shot.pixel(0, 0))
        skipped = [self.layout[name][:4] for name in UNPREDICTED]
        tolerance = TOLERANCE if display.composited else 0
        checked = wrong = 0
        worst = []
        for y in range(expected.height):
            for x in range(expected.width):
                if any(inside(rect, x, y) for rect in skipped):
                    continue
                want = expected.pixel(x, y)[:3]
                got = shot.pixel(origin[0] + x, origin[1] + y)
                checked += 1
                if max(abs(a - b) for a, b in zip(want, got)) > tolerance:
                    wrong += 1
                    if len(worst) < 5:
                        worst.append(((x, y), want, got))
        return checked, wrong, worst

    def prediction(self, desktop):
        """The screen that window_prediction writes for a desktop of colour `desktop`; one run
        of it per colour serves the whole module."""
        if desktop not in predictions:
            path = os.path.join(self.world, "prediction.ppm")
            done = subprocess.run(self.program_command(os.environ["GUI_PREDICTION"]) +
                                  ["prediction.ppm"] + [str(channel) for channel in desktop],
                                  cwd=self.world, env=wine_env, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=START_TIMEOUT)
            # It runs the window's first update run on a thread of its own: a sanitizer's report
            # (exit code 66 after a data race) is only on its standard error.
            self.assertEqual(done.returncode, 0, "window_prediction failed:\n" +
                             done.stderr.decode(errors="replace"))
            predictions[desktop] = read_rgba(path)
        return predictions[desktop]

    def program_command(self, program):
        return ["wine", program]

    def status_text(self, shot, origin, candidates):
        """The candidate whose laid-out width best matches the ink in lblStatus's box: the
        screen's text is read back by comparing it with FreeType's layout of each expected text
        in the same font (Caladea is metric-compatible, so GDI's advances match within a few
        pixels, far less than the candidates differ)."""
        left, top, width, height, element = self.layout["lblStatus"]
        skin = read_rgba(os.path.join(os.environ["SKIN_DIR"], "pack", "-1.png"))
        # The box overlaps the total bar and the full check button by a few pixels: not text.
        others = [rect[:4] for name, rect in self.layout.items()
                  if name not in ("background", "lblStatus", "Panel1")]
        inked = [x for x in range(width) for y in range(height)
                 if not any(inside(rect, left + x, top + y) for rect in others)
                 and max(abs(a - b) for a, b in zip(
                     shot.pixel(origin[0] + left + x, origin[1] + top + y),
                     skin.pixel(left + x, top + y)[:3])) > 24]
        ink = max(inked) + 1 if inked else 0
        font_height = int(element.get("font-height"))
        return min(candidates, key=lambda text: abs(text_width(FONT, font_height, text) - ink))

    # --- the tests ---

    def test_window_update_drags_and_start(self):
        self.serve()
        self.start_launcher()
        self.assertTrue(wait_for(lambda: os.path.exists(os.path.join(self.player, "bin", "data.dat")),
                                 RUN_TIMEOUT), "the first update did not finish")
        self.assertEqual(self.wait_for_status(DOWNLOADED), DOWNLOADED)
        origin = self.origin()
        self.assertShowsWindow(origin)

        with self.subTest("dragging a label moves both layers"):
            start = self.screen_point("fileProgress", dx=20)
            display.drag(start, (start[0] + 60, start[1] + 40))
            moved = self.moved_origin((origin[0] + 60, origin[1] + 40))
            self.assertEqual(moved, (origin[0] + 60, origin[1] + 40))
            origin = moved
            display.move_mouse(5, 5)
            self.assertShowsWindow(origin)

        with self.subTest("dragging the background layer moves both layers"):
            # (70, 300): opaque skin, outside every control, so outside the foreground's region.
            start = (origin[0] + 70, origin[1] + 300)
            display.drag(start, (start[0] - 50, start[1] - 30))
            moved = self.moved_origin((origin[0] - 50, origin[1] - 30))
            self.assertEqual(moved, (origin[0] - 50, origin[1] - 30))
            origin = moved

        with self.subTest("pressing a button and moving does not drag"):
            start = self.button_point("WebsiteBtn")
            display.drag(start, (start[0] + 80, start[1] + 60))  # released off the button: no click
            self.assertEqual(self.origin(), origin)

        with self.subTest("Start runs the game with its token and the launcher ends"):
            display.click(*self.button_point("StartBtn"))
            self.assertEqual(self.wait_for_exit(), 0)
            record = os.path.join(self.player, "bin", "game-run.txt")
            self.assertTrue(wait_for(lambda: os.path.exists(record), 30), "the game did not run")
            with open(record, encoding="utf-8") as text:
                values = dict(line.split("=", 1) for line in text.read().splitlines())
            game = windows_path(os.path.join(self.player, "bin", "game.exe"))
            self.assertEqual(values["command"].lower(), ('"%s"' % game).lower())
            self.assertEqual(values["current"].rstrip("\\").lower(), windows_path(self.player).lower())
            self.assertRegex(values["token"], r"^[0-9A-F]{24}$")

        pak = os.path.join(self.player, "bin", "world.pak")
        with open(pak, "r+b") as damaged:
            damaged.write(bytes(65536))
        with self.subTest("a second start finds every file up to date"):
            # The quick check trusts what the last update applied: the damage goes unseen.
            lists = self.list_requests()
            self.start_launcher()
            # The run's list request first: a slow (sanitized) start shows its status area before
            # the run has written anything there.
            self.assertTrue(wait_for(lambda: self.list_requests() == lists + 1, RUN_TIMEOUT),
                            "the second start did not fetch files.xml")
            self.assertEqual(self.wait_for_status(UP_TO_DATE), UP_TO_DATE)

        with self.subTest("Full check fetches the list again and repairs a damaged file"):
            def full_check_fetched():
                # A click while the run still ends finds the button disabled: click again.
                if self.list_requests() == lists + 1:
                    display.click(*self.button_point("FullCheckBtn"))
                return wait_for(lambda: self.list_requests() == lists + 2, 5)

            self.assertTrue(wait_for(full_check_fetched, RUN_TIMEOUT),
                            "Full check did not fetch files.xml again")
            with open(os.path.join(self.game, "bin", "world.pak"), "rb") as published:
                original = published.read()
            self.assertTrue(wait_for(lambda: file_bytes(pak) == original, RUN_TIMEOUT),
                            "the damaged file was not repaired")
            self.assertEqual(self.wait_for_status(DOWNLOADED), DOWNLOADED)
            display.click(*self.button_point("CloseBtn"))
            self.assertEqual(self.wait_for_exit(), 0)

    def test_minimise_hides_both_layers(self):
        self.serve()
        self.start_launcher()
        x, y = self.origin()
        display.click(*self.button_point("MinBtn"))
        display.move_mouse(5, 5)

        def window_gone():
            shot = display.screenshot()
            root = shot.pixel(0, 0)
            return all(shot.pixel(x + px, y + py) == root
                       for py in range(0, 645, 15) for px in range(0, 849, 15))

        self.assertTrue(wait_for(window_gone, 20), "a layer is still on the screen")
        self.assertIsNone(self.launcher.poll(), "minimising ended the launcher")

    def test_close_during_a_slow_download_exits_0(self):
        self.serve("--slow", "1")  # 64 KiB a second: the 1 MiB file takes a quarter of a minute
        self.start_launcher()
        self.assertTrue(wait_for(lambda: any(" download.php" in line or ".bz2" in line
                                             for line in self.requests()), RUN_TIMEOUT),
                        "the download did not begin")
        display.click(*self.button_point("CloseBtn"))
        self.assertEqual(self.wait_for_exit(), 0)
        self.assertFalse(os.path.exists(os.path.join(self.player, "bin", "data.dat")),
                         "the run finished: Close came too late to show anything")


if __name__ == "__main__":
    unittest.main()
