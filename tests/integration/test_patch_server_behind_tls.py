"""patch-server behind nginx as the TLS proxy on the same host (server/patch-server-tls.conf.example
with --trusted-proxy 127.0.0.1, as server/patch-server.service runs it): many slow players from
different addresses all get their downloads, and the limit per address holds per player.

Needs PATCH_SERVER (the Linux build's patch-server), nginx and openssl.
"""
import asyncio
import hashlib
import os
import shutil
import ssl
import subprocess
import tempfile
import unittest

from patch_server_process import PHP_SERVER, PatchServer, lines, wait_for

MIB = 1048576
# Players downloading at once, each from an address of its own. 500 slow TLS downloads fit the
# test machine (two cores) in a few seconds; nginx holds two connections for each.
PLAYERS = 500


def player_address(index):
    return "127.0.%d.%d" % (1 + index // 250, 1 + index % 250)


class BehindTls(unittest.TestCase):
    def setUp(self):
        self.world = tempfile.mkdtemp(prefix="patch-tls-")
        self.addCleanup(shutil.rmtree, self.world, True)
        os.chmod(self.world, 0o755)
        self.content = os.path.join(self.world, "content")
        os.makedirs(self.content)
        self.file = os.urandom(MIB)
        with open(os.path.join(self.content, "file.bz2"), "wb") as file:
            file.write(self.file)
        # Larger than every buffer between the two servers and the client together: a download
        # of it stays under way while its player does not read.
        with open(os.path.join(self.content, "huge.bz2"), "wb") as huge:
            huge.truncate(256 * MIB)
        self.log = os.path.join(self.world, "access.log")

    def start(self, *options):
        server = PatchServer(self.content, "--trusted-proxy", "127.0.0.1", "--log", self.log,
                             *options)
        self.addCleanup(server.stop)
        state = os.path.join(self.world, "proxy")
        address = subprocess.run(["bash", PHP_SERVER, "proxy", server.address.rstrip("/"), state],
                                 check=True, capture_output=True, text=True).stdout.strip()
        self.addCleanup(subprocess.run, ["bash", PHP_SERVER, "stop", state], check=True)
        self.port = int(address.rstrip("/").rsplit(":", 1)[1])
        self.tls = ssl.create_default_context(cafile=os.path.join(state, "tls.pem"))
        return server

    async def open(self, player, path):
        """A GET of `path` from `player`'s address; the answer's status and its stream."""
        reader, writer = await asyncio.open_connection("127.0.0.1", self.port, ssl=self.tls,
                                                       local_addr=(player, 0))
        writer.write(b"GET /%s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"
                     % path.encode())
        header = await reader.readuntil(b"\r\n\r\n")
        return int(header.split(b" ", 2)[1]), reader, writer

    async def slow_download(self, player):
        status, reader, writer = await self.open(player, "file.bz2")
        digest = hashlib.sha256()
        while piece := await reader.read(16384):
            digest.update(piece)
            await asyncio.sleep(0.01)
        writer.close()
        return status, digest.hexdigest()

    def test_many_slow_players_from_different_addresses_all_get_their_file(self):
        self.start()

        async def players():
            return await asyncio.gather(*(self.slow_download(player_address(i))
                                          for i in range(PLAYERS)))

        results = asyncio.run(players())
        self.assertEqual(results, [(200, hashlib.sha256(self.file).hexdigest())] * PLAYERS)
        wait_for(lambda: len(lines(self.log)) == PLAYERS, "a line for every download")
        self.assertEqual({line.split(" ")[1] for line in lines(self.log)},
                         {player_address(i) for i in range(PLAYERS)})

    def test_the_limit_per_address_holds_for_each_forwarded_player(self):
        self.start("--per-address", "2")

        async def players():
            held = [await self.open("127.0.3.1", "huge.bz2") for _ in range(2)]
            third = await self.open("127.0.3.1", "file.bz2")
            other = await self.open("127.0.3.2", "huge.bz2")
            for _, _, writer in held + [third, other]:
                writer.close()
            return [status for status, _, _ in held], third[0], other[0]

        self.assertEqual(asyncio.run(players()), ([200, 200], 503, 200))


if __name__ == "__main__":
    unittest.main()
