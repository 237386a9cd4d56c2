#!/usr/bin/env python3
"""The Linux launcher's window against launcher-cli and against a bare X client, in one run, in Xvfb
with xcompmgr:

  start-up:  start to both layers painted (median of --runs), next to starting a program that opens
             the display once and ends (xdotool getdisplaygeometry);
  update:    a full first update of the same published content through the window and through
             launcher-cli (ratio launcher-cli time / window time), and each one's peak resident
             memory (VmHWM).

    python3 bench/window_x11.py --launcher build/bench/gui_launcher \\
        --cli build/release/app/launcher-cli --publish build/release/tools/publish \\
        --server build/release/tools/patch-server [--runs 5] [--mib 256]

The launcher is the window tests' build (settings for http://127.0.0.1:18642/ and bin\\game.exe);
patch-server serves the content there. When both layers count as painted is painted_window.py's.
The window's update has ended when its data.dat appears. Beside each time, the processor time
(user + system) of the program: on a machine shared with other work it moves less than wall time.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "gui"))
sys.path.insert(0, HERE)
from painted_window import expected_pixels, wait_until_painted  # noqa: E402
from run_benchmarks import MIB, peak_memory_kib, write_tree  # noqa: E402
from screen import Display, PixelReader  # noqa: E402

ADDRESS = "http://127.0.0.1:18642/"


def reaped(process, options=0):
    """The processor seconds (user + system) an ended process used, once it is reaped; None while
    it runs (options os.WNOHANG)."""
    pid, status, usage = os.wait4(process.pid, options)
    if not pid:
        return None
    process.returncode = os.waitstatus_to_exitcode(status)
    return usage.ru_utime + usage.ru_stime


def time_startup(display, screen, launcher, folder, expected):
    """Seconds to both layers painted and the processor seconds the launcher used meanwhile."""
    start = time.monotonic()
    process = subprocess.Popen([launcher], cwd=folder, env=display.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        seconds = wait_until_painted(screen, expected, start)
    finally:
        process.kill()
    return seconds, reaped(process)


def time_reference(display):
    start = time.monotonic()
    display.run(["xdotool", "getdisplaygeometry"])
    return time.monotonic() - start


def watch(process, done):
    """Seconds until `done()` or the process's end, its peak memory in KiB and its processor
    seconds; the process is ended (killed if `done()` came first) and reaped on return."""
    start = time.perf_counter()
    peak = 0
    cpu = None
    while cpu is None and not done():
        peak = max(peak, peak_memory_kib(process.pid))
        time.sleep(0.02)
        cpu = reaped(process, os.WNOHANG)
    seconds = time.perf_counter() - start
    if cpu is None:
        process.kill()
        cpu = reaped(process)
    return seconds, peak, cpu


def update_through_window(display, launcher, player):
    stamp = os.path.join(player, "bin", "data.dat")
    process = subprocess.Popen([launcher], cwd=player, env=display.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    figures = watch(process, lambda: os.path.exists(stamp))
    if not os.path.exists(stamp):
        raise RuntimeError("the window's update did not finish")
    return figures


def update_through_cli(cli, player):
    process = subprocess.Popen([cli, "--dir", player, "--address", ADDRESS, "--game-exe",
                                "bin\\game.exe"], stdout=subprocess.DEVNULL)
    figures = watch(process, lambda: False)
    if process.returncode != 0:
        raise RuntimeError("launcher-cli ended with %d" % process.returncode)
    return figures


def prepare(work, launcher, publish, mib):
    game = os.path.join(work, "game")
    write_tree(game, 8, mib * MIB // 8, 4)
    os.makedirs(os.path.join(game, "bin"))
    with open(os.path.join(game, "bin", "game.exe"), "w") as script:
        script.write("#!/bin/sh\n")
    subprocess.run([publish, game, os.path.join(work, "content")], check=True,
                   stdout=subprocess.DEVNULL)
    for name in ("window", "cli", "startup"):
        os.makedirs(os.path.join(work, name))
    shutil.copy(launcher, os.path.join(work, "window", "launcher"))
    shutil.copy(launcher, os.path.join(work, "startup", "launcher"))


def bench_startup(display, work, runs):
    expected = expected_pixels()
    folder = os.path.join(work, "startup")
    screen = PixelReader(display.name)
    try:
        timings = [time_startup(display, screen, os.path.join(folder, "launcher"), folder,
                                expected) for _ in range(runs)]
    finally:
        screen.disconnect()
    ours = statistics.median(seconds for seconds, _ in timings)
    cpu = statistics.median(cpu for _, cpu in timings)
    reference = statistics.median(time_reference(display) for _ in range(runs))
    print("start to both layers painted (median of %d):" % runs)
    print("  launcher %.0f ms (processor %.0f ms); a bare X client's start and end %.0f ms"
          % (ours * 1000, cpu * 1000, reference * 1000))


def bench_update(display, work, cli, mib):
    window, window_peak, window_cpu = update_through_window(
        display, os.path.join(work, "window", "launcher"), os.path.join(work, "window"))
    terminal, cli_peak, cli_cpu = update_through_cli(cli, os.path.join(work, "cli"))
    print("full update of %d MiB in 8 files over loopback (patch-server):" % mib)
    print("  window %.2f s, launcher-cli %.2f s: ratio %.2f" % (window, terminal, terminal / window))
    print("  processor (user + system): window %.2f s, launcher-cli %.2f s: ratio %.2f"
          % (window_cpu, cli_cpu, cli_cpu / window_cpu))
    print("  peak memory: window %.1f MiB, launcher-cli %.1f MiB"
          % (window_peak / 1024, cli_peak / 1024))


def run(launcher, cli, publish, server_program, runs=5, mib=256):
    """Both benchmarks in one Xvfb; start-up first, with no server (the run's failure box does not
    cover the pixels read), then the updates."""
    work = tempfile.mkdtemp(prefix="launcher-bench-x11-")
    display = Display()
    server = None
    try:
        prepare(work, launcher, publish, mib)
        bench_startup(display, work, runs)
        server = subprocess.Popen([server_program, "--root", os.path.join(work, "content"),
                                   "--port", "18642"], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL)
        server.stdout.readline()  # the address: it listens
        bench_update(display, work, cli, mib)
    finally:
        if server:
            server.kill()
            server.wait()
            server.stdout.close()
        display.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    for name in ("--launcher", "--cli", "--publish", "--server"):
        parser.add_argument(name, required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--mib", type=int, default=256)
    options = parser.parse_args()
    run(*(os.path.abspath(path) for path in (options.launcher, options.cli, options.publish,
                                              options.server)), options.runs, options.mib)


if __name__ == "__main__":
    main()
