"""launcher-cli against servers that go silent, answer with errors, never end their list, or fail
in the middle of a repair: every run ends, says why, and never leaves a bad copy trusted."""
import os
import re
import shutil
import signal
import subprocess
import time
import unittest

from harness import LauncherTest, cli_command, native_path, on_windows_build

MIB = 1048576
UP_TO_DATE = "All files are up to date, You may start the game"
COMPLETE = "Download complete, You may start the game"
SILENT = "The server stopped answering."
# The stall limit of these runs: short, so that a silent server fails the test run quickly.
STALL = ("--stall-seconds", "2")
# The suffix of the name a once entry is written under until it is complete.
UNFINISHED = ".zl-unfinished"


def start_writing(test, address, name, *flags):
    """Starts launcher-cli against `address` and returns it (its standard error a pipe) once more
    than 100 kB of `name` (below the player's folder) are on disk."""
    command = cli_command() + ["--dir", native_path(test.player), "--game-exe", "bin\\game.exe",
                               "--address", address, *flags]
    # A session of its own, so that a kill reaches Wine's processes too.
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, cwd=test.player, start_new_session=True)
    target = os.path.join(test.player, name)
    while process.poll() is None and not (os.path.exists(target) and
                                          os.path.getsize(target) > 100000):
        time.sleep(0.05)
    return process


def kill_while_writing(test, address, name, *flags):
    """kill -9 of a run in the middle of writing `name`."""
    process = start_writing(test, address, name, *flags)
    os.killpg(process.pid, signal.SIGKILL)
    process.communicate()
    test.assertLess(os.path.getsize(os.path.join(test.player, name)), 10 * MIB,
                    "killed in the middle of the file")


class SilentServers(LauncherTest):
    def test_a_silent_server_fails_the_transfer_and_says_it_stopped_answering(self):
        self.write(self.game, "big.pak", os.urandom(10 * MIB))
        self.write(self.game, "a.txt", os.urandom(3000))
        self.write(self.game, "b.txt", os.urandom(3000))
        self.publish()
        cases = [
            # (what stalls, the message's text)
            ("files.xml:-1", SILENT),
            ("files.xml:40", SILENT),
            ("big.pak.bz2:100000", "big.pak\\n" + SILENT),
            ("download.php:4000", "b.txt\\n" + SILENT),
        ]
        for stall, text in cases:
            with self.subTest(stall=stall):
                if stall.startswith("download.php"):
                    self.write(self.player, "big.pak", self.read(self.game, "big.pak"))
                run = self.launcher(self.serve("--stall", stall).address, *STALL)
                self.assertEqual(run.code, 2, run)
                self.assertEqual(run.messages[-1], "message: [Unable to download...] " + text)
                self.assertEqual(run.statuses[-1], "Could not update files")
                if not stall.startswith("download.php"):
                    self.assertFalse(os.path.exists(os.path.join(self.player, "big.pak")),
                                     "no partial copy stays at the file's path")

    def test_a_slow_but_live_connection_is_never_cut(self):
        self.write(self.game, "a.bin", os.urandom(6000))
        self.publish()
        # 1 KiB every half second: 2 kB/s, while the stall limit is 2 s.
        run = self.launcher(self.serve("--slow", "0.5", "--piece", "1024").address, *STALL)
        self.assertEqual(run.code, 0, run)
        self.assertSameTree(self.game, self.player)


class HttpAsSpoken(LauncherTest):
    def test_header_names_in_lower_case_still_give_the_list_its_total(self):
        self.write(self.game, "a.txt", "a")
        self.publish()
        listing = self.read(self.content, "files.xml").decode("utf-8")
        padding = "<!--" + "x" * 300000 + "-->"
        self.write(self.content, "files.xml", listing.replace("<files>", padding + "<files>"))
        run = self.launcher(self.serve("--lower-headers", "--slow", "0.3").address)
        self.assertEqual(run.code, 0, run)
        totals = re.findall(r"^progress: [\d.]+ MB of ([\d.]+) MB", run.out, re.MULTILINE)
        self.assertTrue(totals, run)
        self.assertEqual(totals[0], "0.3", "the list's Content-Length was read")

    def test_an_error_status_is_a_failure_that_names_it(self):
        self.write(self.game, "big.pak", os.urandom(10 * MIB))
        self.write(self.game, "a.txt", "a")
        self.publish()
        cases = [
            ("files.xml:503", "The server answered with HTTP status 503."),
            ("files.xml:302", "The server answered with HTTP status 302."),
            ("big.pak.bz2:404", "big.pak\\nThe server answered with HTTP status 404."),
            ("download.php:500", "a.txt\\nThe server answered with HTTP status 500."),
        ]
        for status, text in cases:
            with self.subTest(status=status):
                if status.startswith("download.php"):
                    self.write(self.player, "big.pak", self.read(self.game, "big.pak"))
                run = self.launcher(self.serve("--status", status).address)
                self.assertEqual(run.code, 2, run)
                self.assertEqual(run.messages, ["message: [Unable to download...] " + text])
                self.assertEqual(run.statuses[-1], "Could not update files")
                self.assertFalse(os.path.exists(os.path.join(self.player, "a.txt")))

    def test_a_list_that_never_ends_is_refused(self):
        run = self.launcher(self.serve("--endless-list").address)
        self.assertEqual(run.code, 2, run)
        self.assertEqual(run.messages, ["message: [Unable to download...] The updates list is "
                                        "larger than 128 MB and was refused."])


class TextOnTheTerminal(LauncherTest):
    def test_a_servers_control_characters_reach_the_terminal_escaped(self):
        # The batch answer is not signed, and a list path may hold DEL and C1 characters (Windows
        # takes them in names): either could move the cursor, retitle or clear the terminal.
        self.write(self.game, "bin\\\u009b2Jmenu\x7f.dat", "menu")
        self.write(self.game, "data\\x.dat", "x")
        self.publish()
        answer = "data/x.dat.bz2:\x1b]0;owned\x07\x1b[2J\rgone\x7f"
        run = self.launcher(self.serve("--text", answer).address)
        self.assertEqual(run.code, 2, run)
        self.assertIn("Downloading bin\\\\xC2\\x9B2Jmenu\\x7F.dat", run.statuses)
        self.assertEqual(run.messages[-1], "message: [Unable to download...] "
                         "\\x1B]0;owned\\x07\\x1B[2J\\x0Dgone\\x7F\\n"
                         "Path is case-sensitive - try to correct it.")
        # Nothing else of C0, DEL or C1 but the line ends (CR LF on Windows).
        printed = (run.out + run.err).replace("\r\n", "\n")
        self.assertIsNone(re.search("[\x00-\x09\x0b-\x1f\x7f-\x9f]", printed), run)


class UnfinishedWrites(LauncherTest):
    """Runs that end in the middle of big.pak; the next run must fetch it again."""

    def publish_big(self, *flags):
        self.write(self.game, "big.pak", os.urandom(10 * MIB))
        self.write(self.game, "a.txt", "a")
        self.publish(*flags)
        return self.serve()

    def assertNextRunRepairs(self, good):
        run = self.launcher(good.address)
        self.assertEqual(run.code, 0, run)
        self.assertIn("Downloading big.pak", run.statuses, "the unfinished file is not trusted")
        self.assertEqual(run.statuses[-1], COMPLETE)
        # Nothing else stays behind either, such as an unfinished copy beside the file.
        self.assertSameTree(self.game, self.player)
        self.assertEqual(self.launcher(good.address).statuses[-1], UP_TO_DATE)


class UnfinishedRepairs(UnfinishedWrites):
    def make_repaired_game(self):
        good = self.publish_big()
        self.assertEqual(self.launcher(good.address).code, 0)
        self.write(self.player, "big.pak", "damaged")
        return good

    def test_a_repair_cut_short_is_verified_again_by_the_next_run(self):
        good = self.make_repaired_game()
        cut = self.launcher(self.serve("--cut", "big.pak.bz2:100000").address, "--full-check")
        self.assertEqual(cut.code, 2, cut)
        self.assertFalse(os.path.exists(os.path.join(self.player, "big.pak")))
        self.assertNextRunRepairs(good)

    def test_a_repair_killed_in_the_middle_is_verified_again_by_the_next_run(self):
        good = self.make_repaired_game()
        kill_while_writing(self, self.serve("--slow", "0.05").address, "big.pak", "--full-check")
        self.assertNextRunRepairs(good)


class UnfinishedOnceFiles(UnfinishedWrites):
    """A once entry is trusted because its file exists: a run that ends in the middle of one must
    leave nothing at its path, or every later run would keep the half file."""

    def publish_once(self):
        return self.publish_big("--once", "big.pak")

    def test_a_once_file_cut_short_is_fetched_again_by_the_next_run(self):
        good = self.publish_once()
        cut = self.launcher(self.serve("--cut", "big.pak.bz2:100000").address)
        self.assertEqual(cut.code, 2, cut)
        self.assertTrue(cut.messages[-1].startswith("message: [Unable to download...] big.pak"), cut)
        self.assertFalse(os.path.exists(os.path.join(self.player, "big.pak")))
        self.assertNextRunRepairs(good)

    def test_a_once_file_killed_in_the_middle_is_fetched_again_by_the_next_run(self):
        good = self.publish_once()
        kill_while_writing(self, self.serve("--slow", "0.05").address, "big.pak" + UNFINISHED)
        self.assertFalse(os.path.exists(os.path.join(self.player, "big.pak")))
        self.assertNextRunRepairs(good)

    def test_an_unfinished_copy_left_beside_a_present_once_file_is_removed(self):
        good = self.publish_once()
        for name in ("big.pak", "a.txt"):
            self.write(self.player, name, self.read(self.game, name))
        self.write(self.player, "big.pak" + UNFINISHED, os.urandom(200000))
        run = self.launcher(good.address)
        self.assertEqual(run.statuses[-1], UP_TO_DATE, run)
        self.assertSameTree(self.game, self.player)


class LinksInTheGameFolder(LauncherTest):
    """Another user of a shared game folder plants links; the launcher never writes through them."""

    def setUp(self):
        super().setUp()
        self.write(self.game, "data\\x.dat", "x")
        self.write(self.game, "a.txt", "a")
        self.outside = os.path.join(self.world, "outside")
        self.victim = self.write(self.outside, "victim.txt", "system file")

    def skip_file_links_under_wine(self, link):
        if on_windows_build() and link != "data":
            # Wine shows a Unix link to a file as a plain file, not as a reparse point, so only
            # the folder link reaches the Windows build as a link here.
            self.skipTest("Wine does not present a link to a file as a reparse point")

    def plant(self, link):
        """A link at `link` below the player's folder: to the outside folder for "data", else to
        the victim file."""
        planted = os.path.join(self.player, *link.split("\\"))
        if os.path.isdir(planted):
            os.rmdir(planted)
        os.symlink(self.outside if link == "data" else self.victim, planted)

    def assertRefused(self, code, messages, link, run):
        folder = native_path(self.player) + ("\\" if on_windows_build() else "/")
        self.assertEqual(code, 2, run)
        self.assertEqual(messages, [
            'message: [Error] Refused to write through a link: "%s%s"' % (folder, link)])
        self.assertEqual(os.listdir(self.outside), ["victim.txt"])
        self.assertEqual(self.read(self.outside, "victim.txt"), b"system file")

    def test_a_link_on_any_path_the_run_writes_is_refused_by_name(self):
        self.publish()
        server = self.serve()
        for link in ["data", "a.txt", "bin\\data.dat"]:
            with self.subTest(link=link):
                self.skip_file_links_under_wine(link)
                shutil.rmtree(self.player)
                os.makedirs(os.path.join(self.player, "bin"))
                self.plant(link)
                run = self.launcher(server.address)
                self.assertRefused(run.code, run.messages, link, run)

    def test_a_link_planted_after_the_check_is_refused_when_its_file_is_opened(self):
        # The run checks every path before its first byte; these links come while it writes the
        # first file, big.pak, so only the opening of the later files can find them.
        self.write(self.game, "big.pak", os.urandom(10 * MIB))
        self.publish()
        slow = self.serve("--slow", "0.05")
        for link in ["data", "a.txt"]:
            with self.subTest(link=link):
                self.skip_file_links_under_wine(link)
                shutil.rmtree(self.player)
                os.makedirs(self.player)
                process = start_writing(self, slow.address, "big.pak")
                self.plant(link)
                errors = process.communicate(timeout=300)[1].decode("utf-8", "replace")
                messages = [line for line in errors.splitlines() if line.startswith("message: ")]
                self.assertRefused(process.returncode, messages, link, errors)


if __name__ == "__main__":
    unittest.main()
