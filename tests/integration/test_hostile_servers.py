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


class UnfinishedRepairs(LauncherTest):
    def make_repaired_game(self):
        self.write(self.game, "big.pak", os.urandom(10 * MIB))
        self.write(self.game, "a.txt", "a")
        self.publish()
        good = self.serve()
        self.assertEqual(self.launcher(good.address).code, 0)
        self.write(self.player, "big.pak", "damaged")
        return good

    def assertNextRunRepairs(self, good):
        run = self.launcher(good.address)
        self.assertEqual(run.code, 0, run)
        self.assertIn("Downloading big.pak", run.statuses, "the damaged file is not trusted")
        self.assertEqual(run.statuses[-1], COMPLETE)
        self.assertSameTree(self.game, self.player)
        self.assertEqual(self.launcher(good.address).statuses[-1], UP_TO_DATE)

    def test_a_repair_cut_short_is_verified_again_by_the_next_run(self):
        good = self.make_repaired_game()
        cut = self.launcher(self.serve("--cut", "big.pak.bz2:100000").address, "--full-check")
        self.assertEqual(cut.code, 2, cut)
        self.assertFalse(os.path.exists(os.path.join(self.player, "big.pak")))
        self.assertNextRunRepairs(good)

    def test_a_repair_killed_in_the_middle_is_verified_again_by_the_next_run(self):
        good = self.make_repaired_game()
        slow = self.serve("--slow", "0.05")
        command = cli_command() + ["--dir", native_path(self.player), "--game-exe", "bin\\game.exe",
                                   "--address", slow.address, "--full-check"]
        # A session of its own, so that the kill reaches Wine's processes too.
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, cwd=self.player,
                                   start_new_session=True)
        target = os.path.join(self.player, "big.pak")
        while process.poll() is None and not (os.path.exists(target) and
                                              os.path.getsize(target) > 100000):
            time.sleep(0.05)
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        self.assertLess(os.path.getsize(target), 10 * MIB, "killed in the middle of the file")
        self.assertNextRunRepairs(good)



class LinksInTheGameFolder(LauncherTest):
    """Another user of a shared game folder plants links; the launcher never writes through them."""

    def test_a_link_on_any_path_the_run_writes_is_refused_by_name(self):
        self.write(self.game, "data\\x.dat", "x")
        self.write(self.game, "a.txt", "a")
        self.publish()
        outside = os.path.join(self.world, "outside")
        victim = self.write(outside, "victim.txt", "system file")
        folder = native_path(self.player) + ("\\" if on_windows_build() else "/")
        cases = [
            # (the link in the player's folder, where it points)
            ("data", outside),
            ("a.txt", victim),
            ("bin\\data.dat", victim),
        ]
        server = self.serve()
        for link, target in cases:
            with self.subTest(link=link):
                if on_windows_build() and link != "data":
                    # Wine shows a Unix link to a file as a plain file, not as a reparse point, so
                    # only the folder link reaches the Windows build as a link here.
                    self.skipTest("Wine does not present a link to a file as a reparse point")
                shutil.rmtree(self.player)
                os.makedirs(os.path.join(self.player, "bin"))
                os.symlink(target, os.path.join(self.player, *link.split("\\")))
                run = self.launcher(server.address)
                self.assertEqual(run.code, 2, run)
                self.assertEqual(run.messages, [
                    'message: [Error] Refused to write through a link: "%s%s"'
                    % (folder, link)])
                self.assertEqual(os.listdir(outside), ["victim.txt"])
                self.assertEqual(self.read(outside, "victim.txt"), b"system file")


if __name__ == "__main__":
    unittest.main()
