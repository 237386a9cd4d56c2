#!/usr/bin/env python3
"""Benchmarks of the update engine, each a ratio against a reference measured in the same run on the
same data and machine.

  run_benchmarks.py --cli build/release/app/launcher-cli --publish build/release/tools/publish
                    [--bench-bin build/release/bench] [--verify-mib N] [--download-mib N]
                    [--small-files N]
                    [--only verification,download,mixed,scaling,small,sha256,window,x11]
                    [--pakwright build/release/tools/pakwright [--sha256-rounds N]]
                    [--launcher-exe ... --cli-exe ... --patch-server ...]
                    [--window build/bench/gui_launcher --server build/release/tools/patch-server
                     [--x11-mib N]]

verification: launcher-cli --full-check over a cached tree vs the MD5 limit of the machine (OpenSSL
              MD5 speed of one core x cores) and vs md5sum run in parallel on the same files;
The server is nginx + php-fpm with download.php (as root: testkit/servers/php-server.sh).

download:     a fresh download over loopback vs curl | bzip2 -d | tee | md5sum per file on the same
              data, and vs plain bzip2 -d (the decompression limit); peak memory of the launcher;
mixed:        the same with content shaped like a game's files (bench/game_content.cpp);
scaling:      block-parallel decoding of one stream with 1, 2, 3, 4 and 8 workers vs libbz2 on one
              thread (bench/block_decoding.cpp), and 2 workers held to one core by taskset;
small files:  files per second and HTTP requests per file for many small files, vs tar -x of the
              same files from a cached archive; with the server alone (curl of the same
              batches) and bzip2 -d of the same streams, to tell what each part costs.
sha256:       with --pakwright, the full check of a cached tree and a download of large files by
              launcher-cli branded with a list key (MD5 and SHA-256 of every file) vs the same
              launcher without a key (MD5 alone, what a list without SHA-256s costs), on the same
              signed content, alternating; and OpenSSL's MD5 and SHA-256 speeds.

With --launcher-exe, --cli-exe and --patch-server (the Windows build of the window tests' launcher,
launcher-cli.exe and the native patch-server), also:
window:       a full update through launcher.exe vs launcher-cli.exe, both under Wine in Xvfb, one
              patch-server, the same content (window_download_wine.py).
x11 window:   with --window and --server (the Linux launcher and patch-server), the window on X11
              (window_x11.py): start to both layers painted, and a full update through the window
              vs launcher-cli with both peak memories.
"""
import argparse
import bz2
import hashlib
import os
import re
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PHP_SERVER = os.path.join(HERE, "..", "testkit", "servers", "php-server.sh")
MIB = 1048576
CORES = os.cpu_count() or 1


def timed(command, **kwargs):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kwargs)
    return time.perf_counter() - start


def write_tree(root, count, size, seed):
    """Files of pseudo-random bytes that bzip2 can still shrink a little (like game assets)."""
    rng = __import__("random").Random(seed)
    names = []
    for i in range(count):
        name = "data\\pack%03d\\file%05d.bin" % (i % 50, i)
        path = os.path.join(root, *name.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        block = rng.randbytes(min(size, 65536)) + bytes(4096)
        with open(path, "wb") as target:
            left = size
            while left > 0:
                target.write(block[:left])
                left -= len(block)
        names.append(name)
    return names


def write_list(game, names, sha256=False):
    """files.xml for a tree that is only verified, never fetched: sizes are the files' own. With
    `sha256`, each entry carries its SHA-256 as a signed publish writes it."""
    lines = ["<files>"]
    for name in names:
        path = os.path.join(game, *name.split("\\"))
        with open(path, "rb") as source:
            data = source.read()
        size = len(data)
        extra = ' sha256="%s"' % hashlib.sha256(data).hexdigest() if sha256 else ""
        lines.append('<normal path="%s" size="%d" hash="%s" timestamp="3FF0000000000000"%s/>'
                     % (name, size, hashlib.md5(data).hexdigest(), extra))
    with open(os.path.join(game, "files.xml"), "w") as target:
        target.write("\n".join(lines + ["</files>"]) + "\n")


class Server:
    """nginx + php-fpm with download.php (testkit/servers/php-server.sh) on a free port."""

    def __init__(self, root):
        self.state = tempfile.mkdtemp(prefix="bench-nginx-")
        os.chmod(os.path.dirname(root), 0o755)  # the workers read the content as www-data
        self.address = subprocess.run(["bash", PHP_SERVER, "start", root, self.state], check=True,
                                      capture_output=True, text=True).stdout.strip()

    def request_count(self):
        with open(os.path.join(self.state, "access.log")) as log:
            return len(log.read().splitlines())

    def stop(self):
        subprocess.run(["bash", PHP_SERVER, "stop", self.state], check=True)
        shutil.rmtree(self.state, ignore_errors=True)


def peak_memory_kib(pid):
    """The process's high-water mark of resident memory, from /proc (reset at exec, unlike the
    maxrss of wait4, which keeps the forking Python's size)."""
    try:
        with open("/proc/%d/status" % pid) as status:
            return int(re.search(r"^VmHWM:\s+(\d+)", status.read(), re.M).group(1))
    except (OSError, AttributeError):
        return 0


def launcher(cli, address, folder, *flags):
    """Seconds and peak resident memory (KiB) of one launcher-cli run. The clock stops when the
    process ends; memory is sampled beside it, so the sampling interval does not add to the time."""
    start = time.perf_counter()
    process = subprocess.Popen([cli, "--dir", folder, "--address", address, "--game-exe",
                                "game.exe", *flags], stdout=subprocess.DEVNULL)
    peak = [0]
    ended = threading.Event()

    def sample():
        while not ended.wait(0.05):
            peak[0] = max(peak[0], peak_memory_kib(process.pid))

    sampler = threading.Thread(target=sample)
    sampler.start()
    process.wait()
    seconds = time.perf_counter() - start
    ended.set()
    sampler.join()
    if process.returncode != 0:
        raise RuntimeError("launcher-cli ended with %d" % process.returncode)
    return seconds, peak[0]


def md5_limit():
    out = subprocess.run(["openssl", "speed", "-seconds", "2", "-bytes", "65536", "md5"],
                         capture_output=True, text=True, check=True).stdout
    per_second = float(re.search(r"^md5\s+([\d.]+)k", out, re.M).group(1)) * 1000
    return per_second * CORES


def full_check(cli, game):
    """Seconds of launcher-cli --full-check over the tree and list in `game`, served on loopback."""
    server = Server(game)
    try:
        return launcher(cli, server.address, game, "--full-check")[0]
    finally:
        server.stop()


def bench_verification(cli, mib, work):
    game = os.path.join(work, "verify")
    names = write_tree(game, 64, mib * MIB // 64, 1)
    write_list(game, names)
    paths = [os.path.join(game, *n.split("\\")) for n in names]
    subprocess.run(["cat", *paths], stdout=subprocess.DEVNULL, check=True)  # a cached tree
    ours = full_check(cli, game)
    # What the launcher spends besides hashing: process start, the list's fetch and parsing.
    empty = os.path.join(work, "verify-empty")
    os.makedirs(empty)
    write_list(empty, [])
    fixed = full_check(cli, empty)
    md5sum = timed(["xargs", "-0", "-P", str(CORES), "-n", "4", "md5sum"],
                   input="\0".join(paths).encode())
    limit = mib * MIB / md5_limit()
    print("verification (full check, %d MiB cached, %d cores):" % (mib, CORES))
    print("  launcher-cli %.2f s = %.0f MB/s" % (ours, mib * MIB / ours / 1e6))
    print("  of which start and list fetch (the same run over an empty list): %.3f s" % fixed)
    print("  ratio to the MD5 limit (OpenSSL MD5 x cores, %.2f s): %.2f" % (limit, limit / ours))
    print("  ratio to md5sum in parallel (%.2f s): %.2f" % (md5sum, md5sum / ours))


def write_game_content(root, count, size, seed, generator):
    """Files of game-shaped content (bench/game_content.cpp: packed, text, tables, sparse)."""
    names = []
    for i in range(count):
        name = "data\\mixed%02d.pak" % i
        path = os.path.join(root, *name.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run([generator, path, str(size), str(seed + i)], check=True)
        names.append(name)
    return names


def published(publish, work, name, count, size, seed, generator=None, flags=()):
    """Publishes a generated tree with the kit's own publish (all cores, with `flags`); returns its
    names, the content folder, its server and an empty player's folder."""
    game = os.path.join(work, name + "-game")
    content = os.path.join(work, name + "-content")
    player = os.path.join(work, name + "-player")
    os.makedirs(player)
    if generator:
        names = write_game_content(game, count, size, seed, generator)
    else:
        names = write_tree(game, count, size, seed)
    subprocess.run([publish, game, content, *flags], check=True, stdout=subprocess.DEVNULL)
    return names, content, Server(content), player


def bench_download(cli, publish, mib, work, generator=None):
    kind = "mixed" if generator else "dl"
    names, content, server, player = published(publish, work, kind, 8, mib * MIB // 8, 2,
                                               generator)
    try:
        ours, peak_kib = launcher(cli, server.address, player)
        shell = " ; ".join(
            "curl -s {0}{1}.bz2 | bzip2 -d | tee {2}/ref{3} | md5sum".format(
                server.address, n.replace("\\", "/"), work, i) for i, n in enumerate(names))
        reference = timed(["bash", "-c", shell])
    finally:
        server.stop()
    packed = [os.path.join(content, *n.split("\\")) + ".bz2" for n in names]
    decompress = timed(["bash", "-c", " ; ".join("bzip2 -dc %s > /dev/null" % p for p in packed)])
    shape = "game-shaped content" if generator else "asset-like blocks"
    print("download (%d MiB in %d files of %s over loopback, %d cores):"
          % (mib, len(names), shape, CORES))
    print("  launcher-cli %.2f s = %.0f MB/s" % (ours, mib * MIB / ours / 1e6))
    print("  ratio to curl | bzip2 -d | tee | md5sum (%.2f s): %.2f" % (reference, reference / ours))
    print("  ratio to plain bzip2 -d (%.2f s): %.2f" % (decompress, decompress / ours))
    print("  peak memory of the launcher: %.1f MiB for %d MiB of files" % (peak_kib / 1024, mib))


def bench_scaling(bench_bin, work):
    """Decoding speed-up with the worker count, on a 64 MiB game-shaped stream (70 blocks)."""
    source = os.path.join(work, "scaling.bin")
    subprocess.run([os.path.join(bench_bin, "game_content"), source, str(64 * MIB), "9"],
                   check=True)
    subprocess.run(["bzip2", "-9", "-k", source], check=True)
    decoder = os.path.join(bench_bin, "block_decoding")
    print("scaling (64 MiB of game-shaped content, one stream, %d cores):" % CORES)
    lines = subprocess.run([decoder, source + ".bz2"], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    for line in lines:
        print("  " + line)
    one_core = subprocess.run(["taskset", "-c", "0", decoder, source + ".bz2", "2"], check=True,
                              capture_output=True, text=True).stdout.splitlines()[-1]
    print("  held to one core by taskset, " + one_core)


def keyed_launcher(cli, publish, pakwright, work):
    """A fresh list key and launcher-cli branded with it, as an operator brands one: it checks a
    signed list's SHA-256s beside the MD5s. Returns the private key and the launcher."""
    key, public = os.path.join(work, "list.pem"), os.path.join(work, "list.pub")
    subprocess.run([publish, "--make-key", key, public], check=True, stdout=subprocess.DEVNULL)
    keyed = os.path.join(work, "launcher-cli-keyed")
    # It carries no settings (the benchmark names the server), which pakwright warns of.
    subprocess.run([pakwright, "brand", cli, keyed, "--list-key", public], check=True,
                   capture_output=True)
    return key, keyed


def sign_list(folder, key):
    """files.xml.sig beside files.xml (one signature, the openssl command's), good for a day."""
    header = b"ZLSIG\x01\r\n" + struct.pack("<QQ", 1, int(time.time()) + 86400)
    message = os.path.join(folder, "..", "signed-message")
    with open(os.path.join(folder, "files.xml"), "rb") as source:
        with open(message, "wb") as target:
            target.write(header + source.read())
    signed = subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin", "-inkey", key, "-in",
                             message], check=True, capture_output=True).stdout
    with open(os.path.join(folder, "files.xml.sig"), "wb") as target:
        target.write(header + signed)


def alternating(rounds, runs):
    """The median wall and processor seconds of each of `runs` (name -> a function giving wall
    seconds), run in turn `rounds` times so that a change in the machine's load falls on all of
    them alike. Processor time is what the runs' child processes spent, which the load of others
    moves less than wall time."""
    wall = {name: [] for name in runs}
    cpu = {name: [] for name in runs}
    for _ in range(rounds):
        for name, run in runs.items():
            seconds, spent = with_cpu(run)
            wall[name].append(seconds)
            cpu[name].append(spent)

    def median(values):
        return sorted(values)[len(values) // 2]
    return {name: (median(wall[name]), median(cpu[name])) for name in runs}


def digest_limit(algorithm):
    """Bytes per second of OpenSSL's `algorithm` on 64 KiB blocks, one core."""
    out = subprocess.run(["openssl", "speed", "-seconds", "2", "-bytes", "65536", algorithm],
                         capture_output=True, text=True, check=True).stdout
    return float(re.search(r"^%s\s+([\d.]+)k" % algorithm, out, re.M).group(1)) * 1000


def fresh_download(cli, address, work, name):
    """Seconds of one launcher run into a new, empty folder, removed afterwards."""
    folder = tempfile.mkdtemp(prefix=name + "-", dir=work)
    try:
        return launcher(cli, address, folder)[0]
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def bench_sha256(cli, publish, pakwright, verify_mib, download_mib, rounds, work):
    """A keyed launcher checks each file's SHA-256 beside its MD5. The same signed content, the
    same run: launcher-cli without a key (MD5 alone, today's path) against it branded with the key
    (MD5 and SHA-256), for the full check of a cached tree and for a download of large files."""
    key, keyed = keyed_launcher(cli, publish, pakwright, work)
    game = os.path.join(work, "sha-verify")
    names = write_tree(game, 64, verify_mib * MIB // 64, 5)
    write_list(game, names, sha256=True)
    sign_list(game, key)
    subprocess.run(["cat", *[os.path.join(game, *n.split("\\")) for n in names]],
                   stdout=subprocess.DEVNULL, check=True)
    server = Server(game)
    try:
        check = alternating(rounds, {
            launcher_kind: (lambda program=program: launcher(
                program, server.address, game, "--full-check")[0])
            for launcher_kind, program in (("md5", cli), ("sha256", keyed))})
    finally:
        server.stop()
    _, _, server, _ = published(publish, work, "sha-dl", 8, download_mib * MIB // 8, 6,
                                flags=("--sign", key))
    try:
        download = alternating(rounds, {
            launcher_kind: (lambda program=program, kind=launcher_kind: fresh_download(
                program, server.address, work, kind))
            for launcher_kind, program in (("md5", cli), ("sha256", keyed))})
    finally:
        server.stop()
    md5, sha256 = digest_limit("md5"), digest_limit("sha256")
    print("SHA-256 beside MD5 (a keyed launcher on a signed list; medians of %d rounds, %d cores):"
          % (rounds, CORES))
    print("  OpenSSL on one core: MD5 %.0f MB/s, SHA-256 %.0f MB/s; both over the same bytes "
          "take %.2f of MD5's time" % (md5 / 1e6, sha256 / 1e6, 1 + md5 / sha256))
    for what, figures in (("full check of %d MiB cached" % verify_mib, check),
                          ("download of %d MiB in 8 files" % download_mib, download)):
        (md5_wall, md5_cpu), (sha_wall, sha_cpu) = figures["md5"], figures["sha256"]
        print("  %s: MD5 alone %.2f s (CPU %.2f s), with SHA-256 %.2f s (CPU %.2f s): ratio %.2f "
              "(CPU %.2f)" % (what, md5_wall, md5_cpu, sha_wall, sha_cpu, sha_wall / md5_wall,
                              sha_cpu / md5_cpu))


BATCH_LIMIT = 18 * MIB  # the launcher ends a batch with the file that takes it past this


def batch_bodies(content):
    """The name lists of the launcher's download.php batches for a fresh download of `content`:
    every file of files.xml in its order, each batch ended by the file whose summed .bz2 sizes
    pass BATCH_LIMIT."""
    with open(os.path.join(content, "files.xml"), encoding="utf-8-sig") as listing:
        entries = re.findall(r'path="([^"]*)" size="(\d+)"', listing.read())
    batches, names, total = [], [], 0
    for name, size in entries:
        names.append(name + ".bz2")
        total += int(size)
        if total > BATCH_LIMIT:
            batches.append(names)
            names, total = [], 0
    return batches + ([names] if names else [])


def server_alone(address, content, work):
    """Seconds that curl takes to fetch the same batches into /dev/null: what the server costs."""
    bodies, expected = [], 0
    for i, names in enumerate(batch_bodies(content)):
        bodies.append(os.path.join(work, "batch%d.bz2" % i))
        with open(bodies[-1], "wb") as target:
            target.write(bz2.compress("*".join(names).encode(), 9))
        expected += sum(os.path.getsize(os.path.join(content, *n.split("\\"))) for n in names)
    command = " ; ".join("curl -sf -o /dev/null -w '%%{size_download}\\n' --data-urlencode "
                         "files@%s %sdownload.php" % (body, address) for body in bodies)
    start = time.perf_counter()
    sizes = subprocess.run(["bash", "-c", command], check=True, capture_output=True,
                           text=True).stdout.split()
    seconds = time.perf_counter() - start
    if sum(int(size) for size in sizes) != expected:
        raise RuntimeError("the batches did not bring every stream: %s bytes" % sizes)
    return seconds


def tar_extraction(game, work):
    """Seconds of `tar -x` of the game tree's files from an uncompressed archive in the page cache,
    into a fresh folder: what creating these files costs on this file system."""
    archive = os.path.join(work, "small.tar")
    subprocess.run(["tar", "-cf", archive, "-C", game, "."], check=True)
    subprocess.run(["cat", archive], stdout=subprocess.DEVNULL, check=True)
    target = os.path.join(work, "small-tar")
    os.makedirs(target)
    return timed(["tar", "-xf", archive, "-C", target])


def decoding_alone(content, work):
    """Seconds of `bzip2 -d` of the same streams back to back, as the batches bring them, from the
    page cache to /dev/null: the decompression every small file needs, on one core."""
    streams = os.path.join(work, "small-streams.bz2")
    with open(streams, "wb") as target:
        for names in batch_bodies(content):
            for name in names:
                with open(os.path.join(content, *name.split("\\")), "rb") as source:
                    target.write(source.read())
    return timed(["bzip2", "-dc", streams])


def child_cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def with_cpu(measure, *args):
    """Wall seconds that `measure` returns and the CPU seconds its child processes spent."""
    cpu = child_cpu_seconds()
    seconds = measure(*args)
    return seconds, child_cpu_seconds() - cpu


def bench_small_files(cli, publish, count, work):
    _, content, server, player = published(publish, work, "small", count, 3000, 3)
    try:
        (ours, _), cpu = with_cpu(launcher, cli, server.address, player)
        request_count = server.request_count()
        alone = server_alone(server.address, content, work)
    finally:
        server.stop()
    tar, tar_cpu = with_cpu(tar_extraction, os.path.join(work, "small-game"), work)
    decoding, decoding_cpu = with_cpu(decoding_alone, content, work)
    print("small files (%d files of 3 KiB):" % count)
    print("  launcher-cli %.2f s = %.0f files/s (CPU %.2f s)" % (ours, count / ours, cpu))
    print("  HTTP requests: %d = %.4f per file" % (request_count, request_count / count))
    print("  the server alone (curl of the same batches to /dev/null): %.2f s" % alone)
    print("  bzip2 -d of the same streams on one core: %.2f s (CPU %.2f s)"
          % (decoding, decoding_cpu))
    print("  ratio to tar -x from a cached archive (%.2f s = %.0f files/s, CPU %.2f s): %.2f"
          % (tar, count / tar, tar_cpu, tar / ours))


def bench_window(options, work):
    from window_download_wine import bench_window_download
    game = os.path.join(work, "window-game")
    content = os.path.join(work, "window-content")
    write_tree(game, 8, options.window_mib * MIB // 8, 4)
    subprocess.run([os.path.abspath(options.publish), game, content], check=True,
                   stdout=subprocess.DEVNULL)
    bench_window_download(os.path.abspath(options.launcher_exe), os.path.abspath(options.cli_exe),
                          os.path.abspath(options.patch_server), content, options.window_mib,
                          options.window_runs, work)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli")
    parser.add_argument("--publish", required=True)
    parser.add_argument("--pakwright", help="pakwright, for the SHA-256 benchmark's keyed launcher")
    parser.add_argument("--sha256-rounds", type=int, default=3)
    parser.add_argument("--verify-mib", type=int, default=1024)
    parser.add_argument("--download-mib", type=int, default=256)
    parser.add_argument("--small-files", type=int, default=10000)
    parser.add_argument("--launcher-exe")
    parser.add_argument("--cli-exe")
    parser.add_argument("--patch-server")
    parser.add_argument("--window-mib", type=int, default=64)
    parser.add_argument("--window-runs", type=int, default=3)
    parser.add_argument("--window", help="the Linux launcher, for the X11 window's benchmarks")
    parser.add_argument("--server", help="patch-server, for the X11 window's benchmarks")
    parser.add_argument("--x11-mib", type=int, default=256)
    parser.add_argument("--bench-bin", default=os.path.join(HERE, "..", "build", "release", "bench"))
    parser.add_argument("--only",
                        default="verification,download,mixed,scaling,small,sha256,window,x11",
                        help="the parts to run; sha256, window (Wine) and x11 run only when their "
                        "programs are given")
    options = parser.parse_args()
    parts = options.only.split(",")
    engine_parts = {"verification", "download", "mixed", "scaling", "small", "sha256"}
    if (engine_parts & set(parts) or options.window) and not options.cli:
        parser.error("the engine's and the X11 window's benchmarks need --cli")
    work = tempfile.mkdtemp(prefix="launcher-bench-")
    cli = os.path.abspath(options.cli) if options.cli else None
    publish = os.path.abspath(options.publish)
    bench_bin = os.path.abspath(options.bench_bin)
    try:
        if "verification" in parts:
            bench_verification(cli, options.verify_mib, work)
        if "download" in parts:
            bench_download(cli, publish, options.download_mib, work)
        if "mixed" in parts:
            bench_download(cli, publish, options.download_mib, work,
                           os.path.join(bench_bin, "game_content"))
        if "scaling" in parts:
            bench_scaling(bench_bin, work)
        if "small" in parts:
            bench_small_files(cli, publish, options.small_files, work)
        if "sha256" in parts and options.pakwright:
            bench_sha256(cli, publish, os.path.abspath(options.pakwright), options.verify_mib,
                         options.download_mib, options.sha256_rounds, work)
        if "window" in parts and options.launcher_exe:
            bench_window(options, work)
        if "x11" in parts and options.window:
            import window_x11
            window_x11.run(os.path.abspath(options.window), cli, publish,
                           os.path.abspath(options.server), mib=options.x11_mib)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
