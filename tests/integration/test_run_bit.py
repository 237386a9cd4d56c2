"""launcher-cli on Linux: what the player starts can be started, as a program and not through sh."""
import os
import shutil
import stat
import subprocess
import unittest

from harness import LauncherTest, on_windows_build

GAME = "#!/bin/sh\necho \"game started with $1\"\n"
HELPER = "#!/bin/sh\necho helper started\n"


def mode(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


@unittest.skipIf(on_windows_build(), "Windows starts programs by their name, not by a run bit")
class RunBit(LauncherTest):
    def make_game(self):
        self.write(self.game, "bin\\game.exe", GAME)
        self.write(self.game, "tools\\helper.sh", HELPER)
        self.write(self.game, "data\\notes.txt", "not a program")
        self.publish("--exec", "tools\\helper.sh")
        return self.serve()

    def start(self, name, *arguments):
        """Starts a file of the player's folder directly, as the window's Start button does."""
        path = os.path.join(self.player, *name.split("\\"))
        return subprocess.run([path, *arguments], capture_output=True, timeout=30, check=True)

    def test_a_fresh_folder_can_start_the_game_and_the_marked_programs(self):
        server = self.make_game()
        run = self.launcher(server.address)
        self.assertEqual(run.code, 0, run)
        self.assertEqual(self.start("bin\\game.exe", "token").stdout, b"game started with token\n")
        self.assertEqual(self.start("tools\\helper.sh").stdout, b"helper started\n")
        notes = os.path.join(self.player, "data", "notes.txt")
        self.assertEqual(mode(notes) & 0o111, 0, "an unmarked file stays a plain file")

    def test_every_start_gives_back_a_lost_run_bit_but_never_through_a_link(self):
        server = self.make_game()
        self.assertEqual(self.launcher(server.address).code, 0)
        game = os.path.join(self.player, "bin", "game.exe")
        os.chmod(game, 0o640)
        run = self.launcher(server.address)
        self.assertEqual(run.code, 0, run)
        self.assertEqual(run.statuses[-1], "All files are up to date, You may start the game")
        self.assertEqual(mode(game), 0o750, "every class that may read may run")

        outside = self.write(self.world, "outside", GAME)
        os.chmod(outside, 0o644)
        os.remove(game)
        os.symlink(outside, game)
        self.launcher(server.address)
        self.assertEqual(mode(outside), 0o644, "the link's target is not the launcher's to change")

    def test_a_folder_on_the_way_that_is_a_link_is_never_followed(self):
        server = self.make_game()
        self.assertEqual(self.launcher(server.address).code, 0)
        # bin and tools lead out of the game folder, to files named as the game's programs, one
        # of them set-uid: neither gains a run bit nor loses a bit.
        outside = os.path.join(self.world, "outside")
        for folder, name in (("bin", "game.exe"), ("tools", "helper.sh")):
            planted = self.write(outside, folder + "\\" + name, GAME)
            os.chmod(planted, 0o4644)
            shutil.rmtree(os.path.join(self.player, folder))
            os.symlink(os.path.join(outside, folder), os.path.join(self.player, folder))
        self.launcher(server.address)
        self.assertEqual(mode(os.path.join(outside, "bin", "game.exe")), 0o4644)
        self.assertEqual(mode(os.path.join(outside, "tools", "helper.sh")), 0o4644)

    def test_a_file_marked_exec_after_the_player_fetched_it_becomes_runnable(self):
        self.write(self.game, "bin\\game.exe", GAME)
        self.write(self.game, "tools\\helper.sh", HELPER)
        self.publish()
        server = self.serve()
        self.assertEqual(self.launcher(server.address).code, 0)
        helper = os.path.join(self.player, "tools", "helper.sh")
        self.assertEqual(mode(helper) & 0o111, 0)
        self.publish("--exec", "tools\\helper.sh")  # the same file, now marked
        run = self.launcher(server.address)
        self.assertEqual(run.statuses[-1], "All files are up to date, You may start the game", run)
        self.assertEqual(self.start("tools\\helper.sh").stdout, b"helper started\n")


if __name__ == "__main__":
    unittest.main()
