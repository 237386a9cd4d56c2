"""Shared pieces of the launcher-cli integration tests: test content, servers and runs.

The launcher under test is named by the environment: LAUNCHER_CLI (a path), and optionally
LAUNCHER_CLI_PREFIX (a command to run it with, e.g. "wine" for the Windows build); the tests that
publish with publish also take PUBLISH, run with the same prefix. The signed-list tests also need
PAKWRIGHT (which brands LAUNCHER_CLI with the list key, as an operator does), LIST_PUBLIC_KEY (the
key, 32 bytes) and LIST_KEY (its private half, PEM), and LIST_NEXT_PUBLIC_KEY and LIST_NEXT_KEY (a
second key pair, the next key of a rotation).
"""
import atexit
import hashlib
import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVERS = os.path.join(HERE, "..", "..", "testkit", "servers")


def cli_command(program=None):
    prefix = shlex.split(os.environ.get("LAUNCHER_CLI_PREFIX", ""))
    return prefix + [program or os.environ["LAUNCHER_CLI"]]


signed_programs = {}  # (launcher, keys) -> the launcher branded with those keys, made once


def branded_with_keys(pakwright, launcher, keys, to_native=None):
    """`launcher` branded by `pakwright` (commands as lists) with the public `keys` (paths), as an
    operator does: a launcher that takes only lists that one of their private halves signed.
    `to_native` turns a path into the programs' form (native_path for the Windows build)."""
    to_native = to_native or (lambda path: path)
    made = (launcher, tuple(keys))
    if made not in signed_programs:
        folder = tempfile.mkdtemp(prefix="launcher-signed-")
        atexit.register(shutil.rmtree, folder, True)
        program = os.path.join(folder, os.path.basename(launcher))
        flags = [flag for key in keys for flag in ("--list-key", to_native(key))]
        subprocess.run(pakwright + ["brand", to_native(launcher), to_native(program), *flags],
                       stdin=subprocess.DEVNULL, capture_output=True, check=True, timeout=120)
        signed_programs[made] = program
    return signed_programs[made]


def branded_with_key(pakwright, launcher, to_native=None):
    """`launcher` branded with LIST_PUBLIC_KEY: it takes only lists signed with LIST_KEY."""
    return branded_with_keys(pakwright, launcher, [os.environ["LIST_PUBLIC_KEY"]], to_native)


def signed_launcher(*public_keys):
    """LAUNCHER_CLI branded with `public_keys` (default: LIST_PUBLIC_KEY) by PAKWRIGHT of the same
    build."""
    return branded_with_keys(cli_command(os.environ["PAKWRIGHT"]), os.environ["LAUNCHER_CLI"],
                             public_keys or [os.environ["LIST_PUBLIC_KEY"]], native_path)


def publish_command(game, content, *flags):
    """publish of the build under test (publish.exe under Wine for the Windows build), with the
    paths as that build sees them."""
    return cli_command(os.environ["PUBLISH"]) + [native_path(game), native_path(content), *flags]


SIGNATURE_MAGIC = b"ZLSIG\x01\r\n"
SIGNATURES_MAGIC = b"ZLSIG\x02\r\n"


def openssl_signature(key, message):
    """The Ed25519 signature of `message` by the PEM `key`, made by the openssl command."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "message")
        with open(path, "wb") as target:
            target.write(message)
        return subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin", "-inkey", key, "-in",
                               path], check=True, capture_output=True).stdout


def key_id(key):
    """The id a signature file names the PEM `key` by: the first 8 bytes of the SHA-256 of its 32
    public bytes (the last 32 of the DER public key)."""
    public = subprocess.run(["openssl", "pkey", "-in", key, "-pubout", "-outform", "DER"],
                            check=True, capture_output=True).stdout[-32:]
    return hashlib.sha256(public).digest()[:8]


def list_signature(key, listing, version, expires):
    """The bytes of files.xml.sig for `listing` signed by one PEM key (the format every launcher
    reads), made with the openssl command."""
    header = SIGNATURE_MAGIC + struct.pack("<QQ", version, expires)
    return header + openssl_signature(key, header + listing)


def list_signatures(keys, listing, version, expires):
    """files.xml.sig signed by several PEM keys, each signature after its key's id."""
    header = SIGNATURES_MAGIC + struct.pack("<QQ", version, expires)
    return header + b"".join(key_id(key) + openssl_signature(key, header + listing)
                             for key in keys)


def new_key(folder):
    """A fresh PEM Ed25519 private key in `folder`, made by the openssl command."""
    path = os.path.join(folder, "other-key.pem")
    subprocess.run(["openssl", "genpkey", "-algorithm", "ed25519", "-out", path], check=True,
                   capture_output=True)
    return path


def wait_for(condition, seconds=30):
    """Whether `condition()` came true within `seconds`, asked five times a second."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(0.2)
    return False


def on_windows_build():
    return os.environ["LAUNCHER_CLI"].endswith(".exe")


def native_path(path):
    """A Linux path as the launcher sees it: Wine maps the root to drive Z:."""
    return "Z:" + path.replace("/", "\\") if on_windows_build() else path


class Run:
    def __init__(self, completed):
        self.code = completed.returncode
        self.out = completed.stdout.decode("utf-8", "replace")
        self.err = completed.stderr.decode("utf-8", "replace")

    @property
    def statuses(self):
        return [line[len("status: "):] for line in self.out.splitlines() if line.startswith("status: ")]

    @property
    def messages(self):
        return [line for line in self.err.splitlines() if line.startswith("message: ")]

    def __repr__(self):
        return "exit %d\n--- stdout\n%s--- stderr\n%s" % (self.code, self.out, self.err)


class Server:
    """fault_server.py on a free port of 127.0.0.1, for the life of a test."""

    def __init__(self, root, *flags):
        self.log = os.path.join(root, "..", "requests.log")
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(SERVERS, "fault_server.py"), root, "--log", self.log,
             *flags], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.address = self.process.stdout.readline().decode().strip()

    def requests(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as log:
            return log.read().splitlines()

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)
        self.process.stdout.close()


class LauncherTest(unittest.TestCase):
    """A temporary world per test: game/ (what the server publishes), content/ (published), and
    player/ (the player's game folder the launcher works in)."""

    def setUp(self):
        self.world = tempfile.mkdtemp(prefix="launcher-it-")
        self.game = os.path.join(self.world, "game")
        self.content = os.path.join(self.world, "content")
        self.player = os.path.join(self.world, "player")
        for folder in (self.game, self.content, self.player):
            os.makedirs(folder)
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.stop()
        shutil.rmtree(self.world, ignore_errors=True)

    def write(self, root, name, content):
        path = os.path.join(root, *name.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as target:
            target.write(content if isinstance(content, bytes) else content.encode("utf-8"))
        return path

    def read(self, root, name):
        with open(os.path.join(root, *name.split("\\")), "rb") as source:
            return source.read()

    def publish(self, *flags):
        subprocess.run([sys.executable, os.path.join(SERVERS, "make_content.py"), self.game,
                        self.content, *flags], check=True)

    def serve(self, *flags):
        server = Server(self.content, *flags)
        self.servers.append(server)
        return server

    def launcher(self, address, *flags, folder=None, executable=None, program=None):
        command = cli_command(program)
        if executable:
            command[-1] = executable
        else:
            command += ["--dir", native_path(folder or self.player)]
        command += ["--game-exe", "bin\\game.exe"]
        if address is not None:
            command += ["--address", address]
        completed = subprocess.run(command + list(flags), stdin=subprocess.DEVNULL,
                                   capture_output=True, timeout=300,
                                   cwd=folder or self.player)
        return Run(completed)

    def assertSameTree(self, expected_root, actual_root, ignore=("bin\\data.dat",)):
        def tree(root):
            found = {}
            for folder, _, files in os.walk(root):
                for name in files:
                    full = os.path.join(folder, name)
                    key = os.path.relpath(full, root).replace(os.sep, "\\")
                    if key not in ignore:
                        with open(full, "rb") as source:
                            found[key] = source.read()
            return found
        self.assertEqual(tree(expected_root), tree(actual_root))
