"""publish -> patch-server and nginx + php-fpm (download.php) -> launcher-cli, end to end.

Both servers must leave byte-identical game folders behind and see the same requests. Needs the
environment of harness.py plus PUBLISH (the build's publish) and PATCH_SERVER (the Linux build's
patch-server: the Windows build has none).
"""
import os
import subprocess
import unittest

from harness import HERE, LauncherTest, native_path, publish_command

MIB = 1048576
PHP_SERVER = os.path.join(HERE, "..", "..", "testkit", "servers", "php-server.sh")


class PatchServer:
    # patch-server's log line starts with the time and the client's address.
    fields = slice(2, 4)

    def __init__(self, content, log):
        self.log = log
        self.process = subprocess.Popen([os.environ["PATCH_SERVER"], "--root", content, "--port",
                                         "0", "--log", log], stdout=subprocess.PIPE)
        self.address = self.process.stdout.readline().decode().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        self.process.stdout.close()


class PhpServer:
    fields = slice(0, 2)

    def __init__(self, content, state):
        self.state = state
        self.log = os.path.join(state, "access.log")
        self.address = subprocess.run(["bash", PHP_SERVER, "start", content, state], check=True,
                                      capture_output=True, text=True).stdout.strip()

    def stop(self):
        subprocess.run(["bash", PHP_SERVER, "stop", self.state], check=True)


def requests(server):
    """METHOD PATH of every request, in order, without the servers' own fields after them."""
    with open(server.log, encoding="utf-8") as log:
        return [" ".join(line.split(" ")[server.fields]) for line in log.read().splitlines()]


class ServerWorld(LauncherTest):
    """A published game and both servers on demand."""

    def setUp(self):
        super().setUp()
        # nginx and php-fpm workers read the content as www-data.
        os.chmod(self.world, 0o755)
        self.write(self.game, "bin\\game.exe", os.urandom(4000))
        self.write(self.game, "bin\\launcher.cfg", "language=en\n")
        self.write(self.game, "data\\big.pak", os.urandom(10 * MIB))
        self.write(self.game, "data\\maps\\\u00eele de la lune.map", os.urandom(30000))
        for i in range(60):
            self.write(self.game, "data\\sounds\\set%d\\effect %02d.wav" % (i % 4, i), os.urandom(2000 + i))
        self.rules = self.write(self.world, "rules.txt",
                                "critical bin/game.exe\nonce bin/launcher.cfg\n")

    def publish_game(self):
        subprocess.run(publish_command(self.game, self.content, "--rules", native_path(self.rules)),
                       check=True, capture_output=True)

    def start(self, kind, name):
        server = (PatchServer(self.content, os.path.join(self.world, name + ".log")) if kind == "patch"
                  else PhpServer(self.content, os.path.join(self.world, name)))
        self.servers.append(server)
        return server

    def player_folder(self, name):
        folder = os.path.join(self.world, name)
        os.makedirs(folder)
        return folder


class BothServers(ServerWorld):
    def test_both_servers_leave_identical_folders_after_the_same_requests(self):
        self.publish_game()
        runs = {}
        for kind in ("patch", "php"):
            server = self.start(kind, kind)
            folder = self.player_folder("player-" + kind)
            run = self.launcher(server.address, folder=folder)
            self.assertEqual(run.code, 0, run)
            self.assertEqual(run.statuses[-1], "Download complete, You may start the game")
            self.assertSameTree(self.game, folder)
            runs[kind] = (requests(server), self.read(folder, "bin\\data.dat"))
        self.assertEqual(runs["patch"], runs["php"])
        sequence = runs["patch"][0]
        self.assertEqual(sequence[:2], ["GET /files.xml", "GET /data/big.pak.bz2"])
        self.assertEqual(sequence[2:], ["POST /download.php"], "one batch for all small files")

    def test_a_republished_change_is_the_only_file_a_quick_check_fetches(self):
        self.publish_game()
        for kind in ("patch", "php"):
            with self.subTest(kind):
                server = self.start(kind, kind)
                folder = self.player_folder("player-" + kind)
                self.assertEqual(self.launcher(server.address, folder=folder).code, 0)
        self.write(self.game, "data\\sounds\\set1\\effect 05.wav", "a new sound")
        self.publish_game()
        for server, kind in zip(self.servers, ("patch", "php")):
            with self.subTest(kind):
                before = len(requests(server))
                run = self.launcher(server.address, folder=os.path.join(self.world, "player-" + kind))
                self.assertEqual(run.code, 0, run)
                self.assertEqual([s for s in run.statuses if s.startswith("Downloading ")][1:],
                                 ["Downloading data\\sounds\\set1\\effect 05.wav"])
                self.assertEqual(requests(server)[before:], ["GET /files.xml", "POST /download.php"])
                self.assertSameTree(self.game, os.path.join(self.world, "player-" + kind))


if __name__ == "__main__":
    unittest.main()
