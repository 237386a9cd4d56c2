"""launcher-cli on Linux and what it finds in its own folders: data.dat as a FIFO, and a program
folder whose name the launcher's text cannot hold."""
import os
import shutil
import stat
import struct
import unittest

from harness import LauncherTest, on_windows_build

COMPLETE = "Download complete, You may start the game"


@unittest.skipIf(on_windows_build(), "FIFOs and byte-string folder names are POSIX matters")
class LocalState(LauncherTest):
    def make_game(self):
        self.write(self.game, "bin\\game.exe", "#!/bin/sh\n")
        self.write(self.game, "data\\a.pak", os.urandom(2000))
        self.publish()
        return self.serve()

    def test_a_fifo_at_data_dat_is_read_as_no_stamp_and_replaced_by_the_run(self):
        server = self.make_game()
        os.makedirs(os.path.join(self.player, "bin"))
        os.mkfifo(os.path.join(self.player, "bin", "data.dat"))
        # Nobody writes into the FIFO: a launcher that waited on it would never end.
        run = self.launcher(server.address)
        self.assertEqual(run.code, 0, run)
        self.assertEqual(run.statuses[-1], COMPLETE)
        self.assertSameTree(self.game, self.player)
        data_dat = os.path.join(self.player, "bin", "data.dat")
        self.assertTrue(stat.S_ISREG(os.lstat(data_dat).st_mode))
        self.assertEqual(self.read(self.player, "bin\\data.dat"), struct.pack("<d", 1.0))

    def test_a_program_folder_whose_name_is_not_its_text_is_refused_at_start(self):
        server = self.make_game()
        # Not UTF-8; a backslash, which the launcher takes for a separator. Each would come back
        # as the name of another folder beside it ("game\ufffd", "a/b"), and the game would go
        # there.
        for name in (os.fsdecode(b"game\xff"), "a\\b"):
            with self.subTest(name=name):
                folder = os.path.join(self.world, name)
                os.makedirs(folder)
                program = os.path.join(folder, "launcher-cli")
                shutil.copy(os.environ["LAUNCHER_CLI"], program)
                before = sorted(os.listdir(self.world))
                run = self.launcher(server.address, folder=folder, executable=program)
                self.assertEqual(run.code, 1, run)
                self.assertEqual(len(run.messages), 1, run)
                self.assertTrue(run.messages[0].startswith(
                    "message: [Error] The launcher cannot work in \""), run)
                self.assertIn("Move it into a folder whose path has neither.", run.messages[0])
                self.assertEqual(sorted(os.listdir(self.world)), before)
                self.assertEqual(os.listdir(folder), ["launcher-cli"])
                self.assertEqual(server.requests(), [])


if __name__ == "__main__":
    unittest.main()
