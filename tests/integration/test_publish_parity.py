"""publish on Linux and publish.exe under Wine, on one game folder: the same list, the same .bz2
files, the same words, and lists that both launchers take.

Needs the environment of harness.py for the Windows build (LAUNCHER_CLI_PREFIX=wine,
PAKWRIGHT, LIST_PUBLIC_KEY, LIST_KEY) plus PUBLISH (publish.exe), NATIVE_PUBLISH, NATIVE_PAKWRIGHT
and NATIVE_LAUNCHER_CLI (the Linux build's programs; the launchers are branded with the list key).
"""
import os
import shlex
import shutil
import stat
import struct
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

from harness import Run, Server, branded_with_key, native_path, signed_launcher

MIB = 1048576
RULES = "critical bin/*.exe\nonce bin/launcher.cfg\nexec tools/*.sh\n"
# The game folder's own name has blanks and letters beyond ASCII, and so has the world around it.
GAME = "jeu d'\u00e9t\u00e9"
GAME_FILES = {
    "bin/game.exe": os.urandom(4000),
    "bin/launcher.cfg": b"language=en\n",
    "data/maps/\u00eele de la lune.map": os.urandom(30000),
    "donn\u00e9es/\u041a\u0430\u0440\u0442\u0430 \u043c\u0438\u0440\u0430.dat": b"\xd0\x9a" * 500,
    "data/sub folder/empty.dat": b"",
    # Random bytes stay above the launcher's 9 MiB threshold for large files when compressed.
    "data/big.pak": os.urandom(10 * MIB),
    "tools/start server.sh": b"#!/bin/sh\necho started\n",
}
PUBLISHED = ["data\\big.pak", "data\\maps\\\u00eele de la lune.map", "data\\sub folder\\empty.dat",
             "donn\u00e9es\\\u041a\u0430\u0440\u0442\u0430 \u043c\u0438\u0440\u0430.dat",
             "bin\\game.exe", "bin\\launcher.cfg", "tools\\start server.sh"]


def windows_publish():
    return shlex.split(os.environ.get("LAUNCHER_CLI_PREFIX", "")) + [os.environ["PUBLISH"]]


def linux_publish():
    return [os.environ["NATIVE_PUBLISH"]]


def said(run):
    """What a publish said, without its progress lines (their number depends on its pace)."""
    return [line for line in run.out.splitlines()
            if not line.startswith(("hashing: ", "compressing: "))]


def entries(content):
    """files.xml's entries in order: (element, attributes without the timestamp), and the
    timestamps apart."""
    root = ElementTree.parse(os.path.join(content, "files.xml")).getroot()
    listed = [(node.tag, {k: v for k, v in node.attrib.items() if k != "timestamp"})
              for node in root]
    return listed, [node.attrib.get("timestamp") for node in root]


def tree(root, leave_out=()):
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            full = os.path.join(folder, name)
            key = os.path.relpath(full, root)
            if key not in leave_out:
                with open(full, "rb") as source:
                    found[key] = source.read()
    return found


def seconds(timestamp):
    """A list timestamp (the 16 hexadecimal digits of a double) as seconds."""
    return struct.unpack(">d", bytes.fromhex(timestamp))[0]


class PublishParity(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for variable in ("NATIVE_PUBLISH", "NATIVE_PAKWRIGHT", "NATIVE_LAUNCHER_CLI"):
            if not os.path.isfile(os.environ[variable]):
                raise AssertionError(
                    "%s=%s is missing: build the native preset first (scripts/test-all.sh does)"
                    % (variable, os.environ[variable]))

    def setUp(self):
        self.world = tempfile.mkdtemp(prefix="publish-parity-w\u00f6rld-")
        self.servers = []
        self.clocks = {}
        self.game = os.path.join(self.world, "src", GAME)
        for name, content in GAME_FILES.items():
            self.write(os.path.join(self.game, name), content)
        self.write(os.path.join(self.world, "src", "rules.txt"), RULES.encode())
        # A linked folder: both publish it as nothing, with the same warning.
        os.makedirs(os.path.join(self.world, "elsewhere"))
        self.write(os.path.join(self.world, "elsewhere", "secret.txt"), b"operator's own")
        os.symlink(os.path.join(self.world, "elsewhere"), os.path.join(self.game, "linked"))

    def tearDown(self):
        for server in self.servers:
            server.stop()
        shutil.rmtree(self.world, ignore_errors=True)

    @staticmethod
    def write(path, content):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as target:
            target.write(content)

    def publish(self, command, side, *flags, separator="/"):
        """Runs one publish in the folder of `side` with paths relative to it, as an operator
        types them (backslashes for Windows); returns the run and the content folder."""
        folder = os.path.join(self.world, side)
        os.makedirs(folder, exist_ok=True)
        relative = lambda *names: separator.join(names)
        arguments = [relative("..", "src", GAME), "content", "--rules",
                     relative("..", "src", "rules.txt"), *flags]
        before = time.time()
        completed = subprocess.run(command + arguments, cwd=folder, capture_output=True,
                                   stdin=subprocess.DEVNULL, timeout=300)
        self.clocks[side] = (before, time.time())
        return Run(completed), os.path.join(folder, "content")

    def publish_both(self, *flags, signed=False):
        key = os.environ["LIST_KEY"]
        linux, linux_content = self.publish(linux_publish(), "linux", *flags,
                                            *(["--sign", key] if signed else []))
        self.assertEqual(linux.code, 0, linux)
        windows, windows_content = self.publish(windows_publish(), "windows", *flags,
                                                *(["--sign", native_path(key)] if signed else []),
                                                separator="\\")
        self.assertEqual(windows.code, 0, windows)
        return (linux, linux_content), (windows, windows_content)

    def launch(self, command, content, name):
        """One launcher-cli run against `content` served on 127.0.0.1, into a new player folder."""
        server = Server(content)
        self.servers.append(server)
        player = os.path.join(self.world, name)
        os.makedirs(player)
        directory = native_path(player) if command[0] == "wine" else player
        completed = subprocess.run(command + ["--dir", directory, "--game-exe", "bin\\game.exe",
                                              "--address", server.address],
                                   capture_output=True, stdin=subprocess.DEVNULL, timeout=300)
        return Run(completed), player

    def assertTimestampsFollowTheRules(self, timestamps, clock):
        """A fresh publish gives every entry one timestamp: the clock's seconds at the run."""
        self.assertEqual(len(set(timestamps)), 1, timestamps)
        self.assertRegex(timestamps[0], "^[0-9A-F]{16}$")
        self.assertTrue(clock[0] - 1 <= seconds(timestamps[0]) <= clock[1] + 1, (timestamps, clock))

    def test_both_publish_the_same_content_in_the_same_words(self):
        (linux, linux_content), (windows, windows_content) = self.publish_both(
            "--list-version", "1000", signed=True)
        self.assertEqual(said(windows), said(linux))
        self.assertEqual(said(linux), [
            "no list was signed for content before: if lists signed with this key were published "
            "from another folder, copy its files.xml.version here first, or give --list-version "
            "above their version",
            "skipped the linked folder linked",
            "published 7 entries to content (7 compressed, 0 unchanged)",
            "signed files.xml as version 1000, valid for 30 days"])

        listed, linux_times = entries(linux_content)
        self.assertEqual(entries(windows_content)[0], listed)
        self.assertEqual(sorted(attributes["path"] for _, attributes in listed), sorted(PUBLISHED))
        flags = {attributes["path"]: (element, attributes.get("once"), attributes.get("exec"))
                 for element, attributes in listed}
        self.assertEqual(flags["bin\\game.exe"], ("critical", None, None))
        self.assertEqual(flags["bin\\launcher.cfg"], ("normal", "once", None))
        self.assertEqual(flags["tools\\start server.sh"], ("normal", None, "exec"))
        self.assertEqual(flags["data\\sub folder\\empty.dat"], ("normal", None, None))

        self.assertTimestampsFollowTheRules(linux_times, self.clocks["linux"])
        self.assertTimestampsFollowTheRules(entries(windows_content)[1], self.clocks["windows"])
        leave_out = ("files.xml", "files.xml.sig")
        self.assertEqual(tree(windows_content, leave_out), tree(linux_content, leave_out),
                         "byte-identical .bz2 files")
        self.assertGreater(os.path.getsize(os.path.join(linux_content, "data", "big.pak.bz2")),
                           9 * MIB)
        for content in (linux_content, windows_content):
            with open(os.path.join(content, "files.xml.sig"), "rb") as signature:
                self.assertEqual(signature.read()[:16], b"ZLSIG\x01\r\n" + (1000).to_bytes(8, "little"))

    def test_each_takes_over_the_content_the_other_published(self):
        (_, linux_content), (_, windows_content) = self.publish_both()
        for command, content, other in ((windows_publish(), linux_content, windows_content),
                                        (linux_publish(), windows_content, linux_content)):
            with self.subTest(publish=command[-1]):
                with open(os.path.join(content, "files.xml"), "rb") as listing:
                    before = listing.read()
                side = os.path.basename(os.path.dirname(content))
                separator = "\\" if command != linux_publish() else "/"
                run, _ = self.publish(command, side, separator=separator)
                self.assertEqual(run.code, 0, run)
                self.assertIn("published 7 entries to content (0 compressed, 7 unchanged)",
                              said(run))
                with open(os.path.join(content, "files.xml"), "rb") as listing:
                    self.assertEqual(listing.read(), before, "every entry kept as it was")

    def test_both_lists_are_taken_by_the_windows_and_the_linux_launcher(self):
        (_, linux_content), (_, windows_content) = self.publish_both(signed=True)
        prefix = shlex.split(os.environ.get("LAUNCHER_CLI_PREFIX", ""))
        native = branded_with_key([os.environ["NATIVE_PAKWRIGHT"]], os.environ["NATIVE_LAUNCHER_CLI"])
        launchers = {"windows": prefix + [signed_launcher()], "linux": [native]}
        for launcher, command in launchers.items():
            for side, content in (("linux", linux_content), ("windows", windows_content)):
                with self.subTest(launcher=launcher, published_on=side):
                    run, player = self.launch(command, content, "player-%s-%s" % (launcher, side))
                    self.assertEqual(run.code, 0, run)
                    self.assertEqual(run.statuses[-1], "Download complete, You may start the game")
                    leave_out = (os.path.join("bin", "data.dat"), os.path.join("bin", "data.ver"))
                    self.assertEqual(tree(player, leave_out), tree(self.game))
                    if launcher == "linux":
                        mode = os.stat(os.path.join(player, "tools", "start server.sh")).st_mode
                        self.assertTrue(mode & stat.S_IXUSR, "the exec rule reached the player")

    def test_windows_keys_are_the_owners_alone_and_sign_lists(self):
        folder = os.path.join(self.world, "keys")
        os.makedirs(folder)
        made = subprocess.run(windows_publish() + ["--make-key", "list.pem", "list.pub"], cwd=folder,
                              capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
        self.assertEqual(made.returncode, 0, Run(made))
        private = os.path.join(folder, "list.pem")
        # Wine turns the key's access list into a Unix mode: nobody but the owner's own entries.
        self.assertEqual(stat.S_IMODE(os.stat(private).st_mode) & 0o007, 0)
        derived = subprocess.run(["openssl", "pkey", "-in", private, "-pubout", "-outform", "DER"],
                                 check=True, capture_output=True).stdout
        with open(os.path.join(folder, "list.pub"), "rb") as public:
            self.assertEqual(public.read(), derived[-32:], "the public half of the private key")
        run, content = self.publish(windows_publish(), "windows", "--sign", "..\\keys\\list.pem",
                                    separator="\\")
        self.assertEqual(run.code, 0, run)
        self.assertIn("signed files.xml as version ", run.out)

    def test_windows_finds_the_content_inside_the_game_folder_in_any_letter_case(self):
        folder = os.path.join(self.world, "windows")
        os.makedirs(folder)
        inside = "..\\SRC\\" + GAME.upper() + "\\content"
        completed = subprocess.run(windows_publish() + ["..\\src\\" + GAME, inside], cwd=folder,
                                   capture_output=True, stdin=subprocess.DEVNULL, timeout=120)
        self.assertEqual(completed.returncode, 1, Run(completed))
        self.assertIn("must not lie inside each other", Run(completed).err)


if __name__ == "__main__":
    unittest.main()
