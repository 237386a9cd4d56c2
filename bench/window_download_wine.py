"""A full update through the window (launcher.exe) and through the terminal (launcher-cli.exe),
both under Wine in Xvfb, from one patch-server with the same published content: the window must
not slow the engine. Each run starts in an empty folder and counts until the run's data.dat is
written, its last step; the runs alternate, medians are compared.
"""
import os
import shutil
import statistics
import subprocess
import time

from wine_session import WineSession

PORT = 18642  # the address in the settings record of the window tests' launcher.exe
RUN_LIMIT = 900


def timed_update(wine, command, folder):
    """Seconds from starting `command` under Wine in `folder` to bin\\data.dat written there."""
    data_dat = os.path.join(folder, "bin", "data.dat")
    start = time.perf_counter()
    process = wine.start(command, folder)
    try:
        while not os.path.exists(data_dat):
            if process.poll() not in (None, 0) or time.perf_counter() - start > RUN_LIMIT:
                raise RuntimeError("%s did not finish its update" % command[0])
            time.sleep(0.02)
        return time.perf_counter() - start
    finally:
        process.kill()
        process.wait()


def one_pair(wine, launcher, cli, work, index):
    window_folder = os.path.join(work, "window-player%d" % index)
    cli_folder = os.path.join(work, "cli-player%d" % index)
    for folder in (window_folder, cli_folder):
        os.makedirs(folder)
    shutil.copy(launcher, os.path.join(window_folder, "launcher.exe"))
    window = timed_update(wine, ["launcher.exe"], window_folder)
    terminal = timed_update(wine, [cli, "--dir", "Z:" + cli_folder.replace("/", "\\"), "--address",
                                   "http://127.0.0.1:%d/" % PORT, "--game-exe", "bin\\game.exe"],
                            cli_folder)
    for folder in (window_folder, cli_folder):
        shutil.rmtree(folder)
    return window, terminal


def bench_window_download(launcher, cli, patch_server, content, mib, runs, work):
    """Prints both medians and their ratio (the terminal's time over the window's)."""
    server = subprocess.Popen([patch_server, "--root", content, "--port", str(PORT)],
                              stdout=subprocess.PIPE, text=True)
    wine = None
    try:
        if not server.stdout.readline():  # its address once it listens
            raise RuntimeError("patch-server could not listen on port %d" % PORT)
        wine = WineSession(os.path.join(work, "wine-prefix"))
        one_pair(wine, launcher, cli, work, 0)  # not counted: it fills the caches
        pairs = [one_pair(wine, launcher, cli, work, i + 1) for i in range(runs)]
    finally:
        if wine:
            wine.stop()
        server.terminate()
        server.wait()
    window = statistics.median(pair[0] for pair in pairs)
    terminal = statistics.median(pair[1] for pair in pairs)
    print("window vs terminal under Wine (%d MiB in 8 files, patch-server, median of %d):"
          % (mib, runs))
    print("  launcher.exe %.2f s, launcher-cli.exe %.2f s" % (window, terminal))
    print("  ratio launcher-cli.exe / launcher.exe: %.2f" % (terminal / window))
