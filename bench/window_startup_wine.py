#!/usr/bin/env python3
"""Time from starting launcher.exe under Wine to both layers painted, next to the time Wine takes
to start a program that does nothing but write a small file and end (the window tests' game), in
the same run. The difference is what the launcher itself spends before its window is complete.

    python3 bench/window_startup_wine.py --launcher build/bench/gui_launcher.exe \\
        --reference build/mingw64/tests/gui_test_game.exe [--runs 5]

The launcher is the window tests' build (settings for http://127.0.0.1:18642/); a server that
answers at once serves a game of one small file there. When both layers count as painted is
painted_window.py's.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from painted_window import expected_pixels, wait_until_painted
from screen import PixelReader  # noqa: E402 (painted_window puts tests/gui on the path)
from wine_session import HERE, WineSession


def time_launcher(wine, screen, folder, expected):
    start = time.monotonic()
    process = wine.start(["launcher.exe"], folder)
    try:
        return wait_until_painted(screen, expected, start)
    finally:
        process.kill()
        process.wait()


def time_reference(wine, folder):
    start = time.monotonic()
    if wine.start(["game.exe"], folder).wait() != 0:
        raise RuntimeError("the reference program failed")
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--runs", type=int, default=5)
    options = parser.parse_args()
    world = tempfile.mkdtemp(prefix="window-startup-")
    wine = WineSession(os.path.join(world, "prefix"))
    screen = PixelReader(wine.display.name)
    content = os.path.join(world, "content")
    os.makedirs(os.path.join(world, "game", "bin"))
    with open(os.path.join(world, "game", "bin", "readme.txt"), "w") as readme:
        readme.write("a game of one small file")
    server = None
    try:
        subprocess.run([sys.executable, os.path.join(HERE, "..", "testkit", "servers",
                                                     "make_content.py"),
                        os.path.join(world, "game"), content], check=True)
        server = subprocess.Popen([sys.executable, os.path.join(HERE, "..", "testkit", "servers",
                                                                "fault_server.py"),
                                   content, "--port", "18642"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        if not server.stdout.readline():  # its first line once it listens
            raise RuntimeError("the test server could not listen on port 18642")
        shutil.copy(options.launcher, os.path.join(world, "launcher.exe"))
        shutil.copy(options.reference, os.path.join(world, "game.exe"))
        expected = expected_pixels()
        # One run first that is not counted: it fills the caches.
        time_launcher(wine, screen, world, expected)
        launcher, reference = [], []
        for _ in range(options.runs):
            reference.append(time_reference(wine, world))
            launcher.append(time_launcher(wine, screen, world, expected))
            time.sleep(0.5)
        shown = statistics.median(launcher)
        bare = statistics.median(reference)
        print("start to both layers painted: %.0f ms (median of %d)" % (shown * 1000, len(launcher)))
        print("Wine start and end of a program that does nothing: %.0f ms" % (bare * 1000))
        print("the launcher's own part: %.0f ms" % ((shown - bare) * 1000))
    finally:
        if server:
            server.stdin.close()
            server.wait()
            server.stdout.close()
        screen.disconnect()
        wine.stop()
        shutil.rmtree(world, ignore_errors=True)


if __name__ == "__main__":
    main()
