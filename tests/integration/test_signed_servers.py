"""publish --sign -> patch-server and nginx + php-fpm (download.php) -> a launcher with the list key,
end to end: every list publish signs is taken from both servers, and both refuse the same forged,
replayed, expired and unsigned lists. Needs the environment of test_servers_end_to_end."""
import os
import subprocess
import time
import unittest

import test_servers_end_to_end as end_to_end
from harness import list_signature, native_path, new_key, publish_command, signed_launcher

REFUSED = "message: [Unable to download...] The updates list was refused: "
MISMATCH = REFUSED + "its signature does not match it."


class SignedLists(end_to_end.ServerWorld):
    def setUp(self):
        super().setUp()
        self.key = os.environ["LIST_KEY"]

    def publish_signed(self, *flags, key=None):
        subprocess.run(publish_command(self.game, self.content, "--rules", native_path(self.rules),
                                       "--sign", native_path(key or self.key), *flags),
                       check=True, capture_output=True)

    def run_both(self, program=None):
        """One run against each server, each in its own player folder."""
        return {kind: self.launcher(server.address, folder=os.path.join(self.world, "player-" + kind),
                                    program=program or signed_launcher())
                for kind, server in self.both.items()}

    def assertBothRefuse(self, message):
        for kind, run in self.run_both().items():
            with self.subTest(kind=kind, message=message):
                self.assertEqual(run.code, 2, run)
                self.assertTrue(run.messages[-1].startswith(message), run)

    def content_file(self, name):
        return os.path.join(self.content, name)

    def test_both_servers_carry_publish_signatures_and_the_same_refusals(self):
        self.publish_signed()
        self.both = {kind: self.start(kind, kind) for kind in ("patch", "php")}
        for kind in self.both:
            self.player_folder("player-" + kind)
        for kind, run in self.run_both().items():
            self.assertEqual(run.code, 0, run)
            self.assertSameTree(self.game, os.path.join(self.world, "player-" + kind),
                                ignore=("bin\\data.dat", "bin\\data.ver"))
            self.assertEqual(end_to_end.requests(self.both[kind])[:2], ["GET /files.xml", "GET /files.xml.sig"])
        saved = {name: self.read(self.content, name) for name in ("files.xml", "files.xml.sig")}
        self.write(self.game, "bin\\launcher.cfg", "language=de\n")
        self.publish_signed()
        self.assertEqual(set(self.run_both()[kind].code for kind in self.both), {0})

        for name, content in saved.items():  # the list before, replayed
            self.write(self.content, name, content)
        self.assertBothRefuse(REFUSED + "it is version ")
        self.publish_signed()
        listing = self.read(self.content, "files.xml")
        self.write(self.content, "files.xml", listing.replace(b'hash="', b'hash="0', 1))
        self.assertBothRefuse(MISMATCH)
        self.publish_signed(key=new_key(self.world))
        self.assertBothRefuse(MISMATCH)
        self.write(self.content, "files.xml.sig",
                   list_signature(self.key, listing, 2 ** 40, int(time.time()) - 60))
        self.write(self.content, "files.xml", listing)
        self.assertBothRefuse(REFUSED + "its signature expired on ")
        os.remove(self.content_file("files.xml.sig"))
        self.assertBothRefuse(REFUSED + "its signature (files.xml.sig) could not be fetched.\\n"
                              "The server answered with HTTP status 404.")
        for kind, run in self.run_both(program=os.environ["LAUNCHER_CLI"]).items():
            self.assertEqual(run.code, 0, run)


if __name__ == "__main__":
    unittest.main()
