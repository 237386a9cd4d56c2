"""launcher-cli on Linux: what the player starts can be started, as a program and not through sh."""
import os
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


if __name__ == "__main__":
    unittest.main()
