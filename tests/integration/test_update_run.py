"""launcher-cli against a real HTTP server on 127.0.0.1: the update run from end to end."""
import os
import struct
import subprocess
import unittest

from harness import LauncherTest, native_path, on_windows_build

MIB = 1048576
UP_TO_DATE = "All files are up to date, You may start the game"
COMPLETE = "Download complete, You may start the game"
CASE_HINT = "Path is case-sensitive - try to correct it."


class MainPaths(LauncherTest):
    def make_game(self):
        self.write(self.game, "bin\\game.exe", "the game")
        self.write(self.game, "data\\maps\\\u00eele 01.dat", os.urandom(70000))
        self.write(self.game, "Tom & Jerry\\a.txt", "cat and mouse\n" * 1000)
        self.write(self.game, "settings.ini", "volume=3\n")

    def test_first_run_fetches_everything_and_the_second_finds_it_up_to_date(self):
        self.make_game()
        self.publish("--critical", "bin\\game.exe", "--once", "settings.ini",
                     "--timestamp", "settings.ini=4000000000000000")
        server = self.serve()
        first = self.launcher(server.address)
        self.assertEqual(first.code, 0, first)
        self.assertEqual(first.statuses[:4], ["Downloading updates list", "",
                                              "Checking files, please wait...", ""])
        self.assertEqual(first.statuses[-1], COMPLETE)
        self.assertSameTree(self.game, self.player)
        # data.dat holds the newest timestamp, 2.0, beside the game executable.
        self.assertEqual(self.read(self.player, "bin\\data.dat"), struct.pack("<d", 2.0))
        self.assertEqual(server.requests()[0], "GET files.xml")
        self.assertEqual(len(server.requests()), 2, "one batch carries all small files")
        self.assertTrue(server.requests()[1].startswith("POST download.php "))

        second = self.launcher(server.address)
        self.assertEqual(second.code, 0, second)
        self.assertEqual(second.statuses[-1], UP_TO_DATE)
        self.assertEqual(server.requests()[2:], ["GET files.xml"])

    def test_quick_check_trusts_old_files_and_full_check_repairs_them(self):
        self.make_game()
        self.publish("--critical", "bin\\game.exe")
        server = self.serve()
        self.assertEqual(self.launcher(server.address).code, 0)
        self.write(self.player, "Tom & Jerry\\a.txt", "damaged")
        self.write(self.player, "bin\\game.exe", "damaged too")
        quick = self.launcher(server.address)
        self.assertEqual(quick.code, 0, quick)
        self.assertIn("Downloading bin\\game.exe", quick.statuses, "critical files are always read")
        self.assertEqual(self.read(self.player, "Tom & Jerry\\a.txt"), b"damaged")
        full = self.launcher(server.address, "--full-check")
        self.assertEqual(full.code, 0, full)
        self.assertSameTree(self.game, self.player)

    def test_a_once_file_is_fetched_only_when_missing(self):
        self.write(self.game, "settings.ini", "defaults")
        self.publish("--once", "settings.ini")
        self.write(self.player, "settings.ini", "the player's own")
        server = self.serve()
        run = self.launcher(server.address, "--full-check")
        self.assertEqual(run.statuses[-1], UP_TO_DATE, run)
        self.assertEqual(self.read(self.player, "settings.ini"), b"the player's own")

    def test_large_files_come_first_one_by_one_and_the_rest_in_batches(self):
        self.write(self.game, "a_small.txt", "small")
        self.write(self.game, "big1.pak", os.urandom(9 * MIB + 100))
        self.write(self.game, "big2.pak", os.urandom(10 * MIB))
        self.write(self.game, "z_small.txt", "also small")
        self.publish()
        server = self.serve()
        run = self.launcher(server.address)
        self.assertEqual(run.code, 0, run)
        self.assertSameTree(self.game, self.player)
        requests = server.requests()
        self.assertEqual(requests[1:3], ["GET big1.pak.bz2", "GET big2.pak.bz2"])
        self.assertEqual(sorted(requests[3][len("POST download.php "):].split("*")),
                         ["a_small.txt.bz2", "z_small.txt.bz2"])

    def test_a_slow_transfer_shows_its_progress_and_speed(self):
        self.write(self.game, "big.pak", os.urandom(10 * MIB))
        self.publish()
        run = self.launcher(self.serve("--slow", "0.02").address)
        self.assertEqual(run.code, 0, run)
        progress = [line for line in run.out.splitlines() if line.startswith("progress: ")]
        self.assertTrue(progress, run)
        self.assertRegex(progress[-1], r"^progress: \d+ MB of \d+ MB \(\d+%\)  [\d.]+ [KM]?B/s$")

    def test_a_list_without_content_length_still_works(self):
        self.write(self.game, "a.txt", "a")
        self.publish()
        run = self.launcher(self.serve("--no-length").address)
        self.assertEqual(run.code, 0, run)


class Failures(LauncherTest):
    def test_a_missing_file_is_asked_for_twice_then_reported_by_name(self):
        self.write(self.game, "data\\x.dat", "x")
        self.write(self.game, "data\\y.dat", "y")
        self.publish()
        server = self.serve("--text", "data/x.dat.bz2:Missing data\\x.dat.bz2")
        run = self.launcher(server.address)
        self.assertEqual(run.code, 2, run)
        self.assertEqual(run.messages[-1],
                         "message: [Unable to download...] data\\x.dat\\n" + CASE_HINT)
        posts = [line for line in server.requests() if line.startswith("POST")]
        self.assertEqual(len(posts), 2)
        self.assertEqual(posts[0], posts[1], "the repeat starts from the same entry")
        self.assertFalse(os.path.exists(os.path.join(self.player, "bin", "data.dat")))

    def test_a_cut_transfer_fails_with_the_entry_named(self):
        self.write(self.game, "big.pak", os.urandom(10 * MIB))
        self.publish()
        run = self.launcher(self.serve("--cut", "big.pak.bz2:100000").address)
        self.assertEqual(run.code, 2, run)
        self.assertEqual(run.messages[-1], "message: [Unable to download...] big.pak")
        self.assertEqual(run.statuses[-1], "Could not update files")

    def test_a_batch_that_ends_early_is_a_failure(self):
        for name in "abc":
            self.write(self.game, name + ".txt", os.urandom(5000))
        self.publish()
        run = self.launcher(self.serve("--truncate-batch", "7000").address)
        self.assertEqual(run.code, 2, run)
        self.assertEqual(run.messages[-1], "message: [Unable to download...] b.txt")
        self.assertFalse(os.path.exists(os.path.join(self.player, "bin", "data.dat")))

    def test_a_digest_mismatch_never_ends_as_complete(self):
        self.write(self.game, "a.txt", "a")
        self.write(self.game, "b.txt", "b")
        self.publish("--wrong-hash", "a.txt")
        run = self.launcher(self.serve().address)
        self.assertEqual(run.code, 2, run)
        self.assertIn("message: [a.txt] Hashes mismatch!", run.messages)
        self.assertFalse(os.path.exists(os.path.join(self.player, "a.txt")),
                         "content that failed its digest never stays looking good")
        self.assertNotIn(COMPLETE, run.statuses)
        self.assertEqual(run.statuses[-1], "Could not update files")
        self.assertFalse(os.path.exists(os.path.join(self.player, "bin", "data.dat")))

    def test_an_error_page_instead_of_the_list_is_refused(self):
        self.write(self.content, "files.xml", "<html><body><h1>502 Bad Gateway</h1><hr></body>")
        run = self.launcher(self.serve().address)
        self.assertEqual(run.code, 2, run)
        self.assertEqual(run.messages, ["message: [Error in XML file!] Start-end tags mismatch"])
        self.assertEqual(run.statuses[-1], "")

    def test_a_list_that_would_write_outside_the_game_folder_is_refused(self):
        self.write(self.game, "a.txt", "a")
        self.publish()
        with open(os.path.join(self.content, "files.xml"), encoding="utf-8") as source:
            listing = source.read().replace('path="a.txt"', 'path="..\\escaped.txt"')
        self.write(self.content, "files.xml", listing)
        self.write(self.content, "..\\escaped.txt.bz2", self.read(self.content, "a.txt.bz2"))
        run = self.launcher(self.serve().address)
        self.assertEqual(run.code, 2, run)
        self.assertIn('unsafe path \\"..\\escaped.txt\\"', run.err.replace('"', '\\"'))
        self.assertFalse(os.path.exists(os.path.join(self.world, "escaped.txt")))

    @unittest.skipUnless(on_windows_build(), "only Windows has mandatory share modes")
    def test_a_locked_file_is_shown_with_its_error_code_and_ends_the_phase(self):
        self.write(self.game, "a.txt", "new")
        self.publish("--critical", "a.txt")
        locked = self.write(self.player, "a.txt", "old")
        locker = subprocess.Popen(["wine", os.environ["LOCK_FILE"], native_path(locked)],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            self.assertEqual(locker.stdout.readline().strip(), b"locked")
            run = self.launcher(self.serve().address)
        finally:
            locker.stdin.close()
            locker.wait(timeout=30)
            locker.stdout.close()
        self.assertEqual(run.code, 2, run)
        self.assertEqual(run.messages[0], "message: [32] " + native_path(locked))
        self.assertTrue(run.messages[1].startswith("message: [32] FILE IN USE!"), run)
        self.assertEqual(self.read(self.player, "a.txt"), b"old")

    def test_no_server_ends_with_could_not_update(self):
        run = self.launcher("http://127.0.0.1:9/")
        self.assertEqual(run.code, 2, run)
        self.assertEqual(run.statuses, ["Downloading updates list", "Could not update files"])
        self.assertEqual(run.messages, ["message: [Unable to download...] "])

    def test_an_address_without_final_slash_stops_at_start(self):
        run = self.launcher("http://127.0.0.1:9")
        self.assertEqual(run.code, 1, run)
        self.assertEqual(run.messages,
                         ['message: [Error] Address is not ending with "/"! (Did you use Pakwright?)'])
        self.assertEqual(run.statuses, [])


if __name__ == "__main__":
    unittest.main()
