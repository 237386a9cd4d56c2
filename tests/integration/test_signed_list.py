"""The signed file list, launcher side: a launcher built with a list key takes a list only with a
signature of that key that has not expired, and never one older than the newest it has taken; it
refuses before anything is written. A launcher without a key is unchanged. The signatures here come
from the openssl command, so the format is checked against a second signer; publish's own are
checked end to end against both servers (test_signed_servers)."""
import datetime
import os
import re
import shutil
import subprocess
import threading
import time
import unittest

from harness import (LauncherTest, cli_command, key_id, list_signature, list_signatures,
                     native_path, new_key, on_windows_build, publish_command, signed_launcher,
                     wait_for)

REFUSED = "message: [Unable to download...] The updates list was refused: "
MISMATCH = REFUSED + "its signature does not match it."
NOT_HELD = REFUSED + "it is signed by a key this launcher does not hold: "
COMPLETE = "Download complete, You may start the game"
# A new timestamp (2.0) for a.pak, so that a quick check fetches its new content.
NEWER = "data\\a.pak=4000000000000000"
UP_TO_DATE = "All files are up to date, You may start the game"


class SignedWorld(LauncherTest):
    """A game published, served, and a launcher branded with the list key."""

    def setUp(self):
        super().setUp()
        self.key = os.environ["LIST_KEY"]
        self.write(self.game, "bin\\game.exe", os.urandom(3000))
        self.write(self.game, "data\\a.pak", os.urandom(5000))
        self.publish()
        self.listing = self.read(self.content, "files.xml")
        self.server = self.serve()

    def sign(self, version, listing=None, key=None, expires=None):
        """Publishes `listing` (default: the game's) with a signature over it."""
        listing = self.listing if listing is None else listing
        expires = expires or int(time.time()) + 86400
        self.write(self.content, "files.xml", listing)
        self.write(self.content, "files.xml.sig",
                   list_signature(key or self.key, listing, version, expires))

    def signed(self, folder=None):
        return self.launcher(self.server.address, folder=folder,
                             program=signed_launcher())

    def fresh_folder(self, name):
        folder = os.path.join(self.world, name)
        os.makedirs(folder)
        return folder

    def assertRefused(self, run, message):
        self.assertEqual(run.code, 2, run)
        self.assertTrue(run.messages[-1].startswith(message), run)
        self.assertEqual(run.statuses[-1], "Could not update files")


class SignedList(SignedWorld):
    def test_a_launcher_without_a_key_asks_for_no_signature(self):
        self.sign(1, key=new_key(self.world))  # a signature it could not check
        run = self.launcher(self.server.address)
        self.assertEqual(run.code, 0, run)
        self.assertSameTree(self.game, self.player)
        self.assertNotIn("GET files.xml.sig", self.server.requests())

    def test_a_signed_list_is_taken_again_on_a_restart_and_a_newer_one_after_it(self):
        self.sign(100)
        run = self.signed()
        self.assertEqual(run.code, 0, run)
        self.assertEqual(run.statuses[-1], COMPLETE)
        self.assertSameTree(self.game, self.player, ignore=("bin\\data.dat", "bin\\data.ver"))
        self.assertEqual(self.server.requests()[:2], ["GET files.xml", "GET files.xml.sig"])
        self.assertEqual(self.signed().statuses[-1], UP_TO_DATE)
        self.write(self.game, "data\\a.pak", "new content")
        self.publish("--timestamp", NEWER)
        self.listing = self.read(self.content, "files.xml")
        self.sign(101)
        self.assertEqual(self.signed().statuses[-1], COMPLETE)
        self.assertEqual(self.read(self.player, "data\\a.pak"), b"new content")

    def test_a_list_without_a_good_signature_is_refused_before_anything_is_written(self):
        other_key = new_key(self.world)
        other_listing = self.listing.replace(b"<files>", b"<files><!-- another -->")
        cases = [
            # (case, how the content is changed, the message's start)
            ("a tampered byte", lambda: self.write(
                self.content, "files.xml", self.listing.replace(b'size="', b'size="1', 1)),
             MISMATCH),
            ("another key", lambda: self.sign(5, key=other_key), MISMATCH),
            ("another list's signature", lambda: self.write(
                self.content, "files.xml.sig",
                list_signature(self.key, other_listing, 5, int(time.time()) + 86400)), MISMATCH),
            ("a cut signature file", lambda: self.write(
                self.content, "files.xml.sig", self.read(self.content, "files.xml.sig")[:80]),
             MISMATCH),
            ("an expired signature", lambda: self.sign(5, expires=int(time.time()) - 86400),
             REFUSED + "its signature expired on "),
            ("no signature", lambda: os.remove(os.path.join(self.content, "files.xml.sig")),
             REFUSED + "its signature (files.xml.sig) could not be fetched.\\n"
             "The server answered with HTTP status 404."),
        ]
        for case, change, message in cases:
            with self.subTest(case):
                self.sign(5)
                change()
                folder = self.fresh_folder(case)
                self.assertRefused(self.signed(folder), message)
                self.assertEqual(os.listdir(folder), [])

    def test_an_older_list_or_other_content_under_the_same_version_is_refused(self):
        older = self.listing
        self.write(self.game, "data\\a.pak", "new content")
        self.publish("--timestamp", NEWER)
        newer = self.read(self.content, "files.xml")
        self.sign(200, listing=newer)
        self.assertEqual(self.signed().code, 0)
        cases = [
            # (version, list, the message)
            (100, older, REFUSED + "it is version 100, older than version 200, which this "
             "computer holds."),
            (200, older, REFUSED + "it is version 200, which this computer holds with other "
             "content."),
        ]
        for version, listing, message in cases:
            with self.subTest(version=version):
                self.sign(version, listing=listing)
                self.assertRefused(self.signed(), message)
                self.assertEqual(self.read(self.player, "data\\a.pak"), b"new content")
        self.sign(201, listing=older)
        self.assertEqual(self.signed().code, 0)
        self.assertSameTree(self.game, self.player, ignore=("bin\\data.dat", "bin\\data.ver"))

    def test_an_expired_signature_is_refused_with_the_players_clock_beside_its_date(self):
        self.sign(5, expires=1704164640)  # 2024-01-02 03:04 UTC
        before = datetime.datetime.now(datetime.timezone.utc).replace(second=0, microsecond=0)
        run = self.signed()
        after = datetime.datetime.now(datetime.timezone.utc)
        self.assertRefused(run, REFUSED + "its signature expired on 2024-01-02 03:04 UTC; this "
                           "computer's clock says ")
        clock = re.fullmatch(r".*clock says (\d{4}-\d\d-\d\d \d\d:\d\d) UTC\.", run.messages[-1])
        self.assertTrue(clock, run)
        shown = datetime.datetime.strptime(clock.group(1), "%Y-%m-%d %H:%M").replace(
            tzinfo=datetime.timezone.utc)
        self.assertTrue(before <= shown <= after, (before, shown, after))

    def test_the_accepted_version_is_never_written_through_a_link(self):
        outside = self.fresh_folder("outside")
        os.symlink(outside, os.path.join(self.player, "bin"))
        self.sign(1)
        run = self.signed()
        self.assertNotEqual(run.code, 0, run)
        self.assertTrue(run.messages[-1].startswith(
            "message: [Error] Refused to write through a link: "), run)
        self.assertEqual(os.listdir(outside), [])

    @unittest.skipIf(on_windows_build(), "FIFOs and links to devices are POSIX matters")
    def test_a_record_that_is_a_fifo_or_a_link_to_a_device_is_no_record(self):
        self.sign(1)
        record = os.path.join(self.player, "bin", "data.ver")
        os.makedirs(os.path.dirname(record))
        # Nobody writes into the FIFO: a launcher that waited on it would never end. It is then
        # replaced by the record, as a missing one is written.
        os.mkfifo(record)
        run = self.signed()
        self.assertEqual(run.code, 0, run)
        self.assertEqual(len(self.read(self.player, "bin\\data.ver")), 40)
        # A device that never ends: read as no record, and no record is written through the link.
        os.remove(record)
        os.symlink("/dev/zero", record)
        self.sign(2)
        run = self.signed()
        self.assertNotEqual(run.code, 0, run)
        self.assertTrue(run.messages[-1].startswith(
            "message: [Error] Refused to write through a link: "), run)
        self.assertEqual(os.readlink(record), "/dev/zero")


class PublishedVersions(SignedWorld):
    """The versions publish signs, as the players who took them see them."""

    def publish_signed(self, *flags):
        subprocess.run(publish_command(self.game, self.content, *flags), check=True,
                       capture_output=True)

    def test_a_keyed_player_takes_every_list_after_an_unsigned_publish_and_a_move(self):
        ahead = int(time.time()) + 2 * 365 * 86400  # as a date-like version, or a clock ahead
        self.publish_signed("--sign", native_path(self.key), "--list-version", str(ahead))
        self.assertEqual(self.signed().code, 0)
        self.publish_signed()  # unsigned: the signature goes, the version record stays
        self.write(self.game, "data\\a.pak", "new content")
        self.publish_signed("--sign", native_path(self.key))
        run = self.signed()
        self.assertEqual(run.statuses[-1], COMPLETE, run)
        self.assertEqual(self.read(self.player, "data\\a.pak"), b"new content")

        # A fresh OUT_DIR knows nothing of the players' version; the refusal names it.
        old = self.content + "-old"
        os.rename(self.content, old)
        self.publish_signed("--sign", native_path(self.key))
        refused = self.signed()
        self.assertRefused(refused, REFUSED + "it is version ")
        self.assertTrue(refused.messages[-1].endswith(
            ", older than version %d, which this computer holds." % (ahead + 1)), refused)
        shutil.copy(os.path.join(old, "files.xml.version"), self.content)
        self.write(self.game, "data\\a.pak", "newer content")
        self.publish_signed("--sign", native_path(self.key))
        self.assertEqual(self.signed().statuses[-1], COMPLETE)
        self.assertEqual(self.read(self.player, "data\\a.pak"), b"newer content")

    def test_publish_of_a_folder_a_launcher_ran_in_leaves_its_files_out(self):
        # The self entry is the launcher that runs: nothing to replace, but its successor's name
        # is the launcher's own.
        launcher = signed_launcher()
        self.publish_signed("--sign", native_path(self.key), "--self", native_path(launcher))
        self.assertEqual(self.signed().code, 0)
        launcher = os.path.basename(launcher)
        for name in ("update.sh", "data\\a.pak.zl-unfinished", launcher + ".new"):
            self.write(self.player, name, "left by a launcher")
        # The operator publishes the folder a launcher ran in, carrying the version record over.
        old = self.content + "-old"
        os.rename(self.content, old)
        os.makedirs(self.content)
        shutil.copy(os.path.join(old, "files.xml.version"), self.content)
        published = subprocess.run(
            publish_command(self.player, self.content, "--sign", native_path(self.key),
                            "--game-exe", "bin\\game.exe", "--self", native_path(signed_launcher())),
            check=True, capture_output=True)
        for name in ("bin/data.dat", "bin/data.ver", "update.sh", "data/a.pak.zl-unfinished",
                     launcher + ".new"):
            self.assertIn("skipped %s, a file the launcher writes for itself" % name,
                          published.stdout.decode(), published)
        fresh = self.fresh_folder("fresh")
        for folder in (self.player, fresh):
            run = self.signed(folder)
            self.assertEqual(run.code, 0, run)
        self.assertSameTree(self.game, fresh, ignore=("bin\\data.dat", "bin\\data.ver"))


class OwnFilesInTheList(SignedWorld):
    """A list entry at a file the launcher writes for itself: refused, whoever signed it."""

    def test_a_list_naming_the_launchers_own_files_is_refused_before_anything_is_written(self):
        launcher = os.path.basename(os.environ["LAUNCHER_CLI"])
        # A successor is fetched as LAUNCHER.new only for a list with a self entry.
        successor = self.write(self.world, "successor", "a new launcher")
        cases = [
            ("bin\\data.dat", []), ("bin\\data.ver", []), ("Bin\\Data.Ver.New", []),
            ("update.sh", []), ("UPDATE.BAT", []), ("data\\a.pak.zl-unfinished", []),
            ("bin\\data.dat\\inside.txt", []),
            (launcher + ".new", ["--self", successor, "--self-path", launcher]),
            ("setup.exe.new", ["--self", successor, "--self-path", "setup.exe"]),
        ]
        for version, (name, flags) in enumerate(cases, start=1):
            with self.subTest(name):
                self.game = self.fresh_folder("game-%d" % version)
                self.write(self.game, "bin\\game.exe", "the game")
                self.write(self.game, name, "the operator's copy")
                self.publish(*flags)
                self.sign(version, listing=self.read(self.content, "files.xml"))
                message = (REFUSED + "its entry \"%s\" is a file the launcher writes for itself."
                           % name)
                for program in (None, signed_launcher()):
                    folder = self.fresh_folder("%d-%s" % (version, program is None))
                    run = self.launcher(self.server.address, folder=folder, program=program)
                    self.assertRefused(run, message)
                    self.assertEqual(os.listdir(folder), [])

    def test_the_players_record_stays_when_a_newer_list_names_it(self):
        self.sign(200)
        self.assertEqual(self.signed().code, 0)
        record = self.read(self.player, "bin\\data.ver")
        # The operator's game folder, in which a launcher once took version 1.
        older = self.listing
        self.write(self.game, "bin\\data.ver", bytes(40))
        self.publish()
        self.sign(201, listing=self.read(self.content, "files.xml"))
        self.assertRefused(self.signed(), REFUSED + "its entry \"bin\\data.ver\" is a file ")
        self.assertEqual(self.read(self.player, "bin\\data.ver"), record)
        self.sign(100, listing=older)
        self.assertRefused(self.signed(), REFUSED + "it is version 100, older than version 200")


class APublishDuringTheFetch(SignedWorld):
    """files.xml.sig is fetched after files.xml: a publish in between pairs one list with the next
    one's signature. Both are fetched once more before the pair is refused."""

    def test_a_list_replaced_while_it_arrives_is_fetched_again_and_taken(self):
        self.sign(100)
        published = os.path.join(self.world, "published")
        server = self.serve("--gate", "files.xml:" + published)
        runs = []
        launcher = threading.Thread(target=lambda: runs.append(
            self.launcher(server.address, program=signed_launcher())))
        launcher.start()
        while "GET files.xml" not in server.requests():
            time.sleep(0.05)
        # The operator publishes (another process) while the old list is on its way.
        self.write(self.game, "data\\a.pak", "published meanwhile")
        subprocess.run(publish_command(self.game, self.content, "--sign", native_path(self.key)),
                       check=True, capture_output=True)
        self.write(self.world, "published", "")
        launcher.join()
        run = runs[0]
        self.assertEqual(run.code, 0, run)
        self.assertEqual(run.statuses[-1], COMPLETE)
        self.assertEqual(server.requests()[:4], ["GET files.xml", "GET files.xml.sig"] * 2)
        self.assertEqual(self.read(self.player, "data\\a.pak"), b"published meanwhile")

    def test_a_pair_that_stays_mismatched_is_refused_after_the_second_fetch(self):
        self.sign(5)
        self.write(self.content, "files.xml", self.listing.replace(b'size="', b'size="1', 1))
        self.assertRefused(self.signed(), MISMATCH)
        self.assertEqual(self.server.requests(), ["GET files.xml", "GET files.xml.sig"] * 2)
        self.assertEqual(os.listdir(self.player), [])


class KeyRotation(SignedWorld):
    """The operator moves from LIST_KEY to the next key: launchers that hold both go out first,
    lists are then signed with both keys, at last with the next alone."""

    def setUp(self):
        super().setUp()
        self.next_key = os.environ["LIST_NEXT_KEY"]
        old, new = os.environ["LIST_PUBLIC_KEY"], os.environ["LIST_NEXT_PUBLIC_KEY"]
        self.launchers = {"old": signed_launcher(old), "both": signed_launcher(old, new),
                          "next": signed_launcher(new)}

    def publish_signed(self, *keys):
        flags = [flag for key in keys for flag in ("--sign", native_path(key))]
        subprocess.run(publish_command(self.game, self.content, *flags), check=True,
                       capture_output=True)

    def assertTaken(self, outcomes):
        """Each launcher in a fresh folder: taken (None) or refused with the message given."""
        for name, message in outcomes.items():
            with self.subTest(launcher=name):
                folder = self.fresh_folder("%s-%d" % (name, len(os.listdir(self.world))))
                run = self.signed_with(name, folder)
                if message is None:
                    self.assertEqual(run.statuses[-1], COMPLETE, run)
                    self.assertSameTree(self.game, folder,
                                        ignore=("bin\\data.dat", "bin\\data.ver"))
                else:
                    self.assertRefused(run, message)
                    self.assertEqual(os.listdir(folder), [])

    def signed_with(self, name, folder):
        return self.launcher(self.server.address, folder=folder, program=self.launchers[name])

    def test_each_step_reaches_the_launchers_that_hold_a_key_it_was_signed_with(self):
        # One signature names no key: a launcher without it sees one that does not match.
        self.publish_signed(self.key)
        self.assertTaken({"old": None, "both": None, "next": MISMATCH})
        self.publish_signed(self.key, self.next_key)
        self.assertEqual(self.read(self.content, "files.xml.sig")[:8], b"ZLSIG\x02\r\n")
        self.assertTaken({"old": None, "both": None, "next": None})
        self.publish_signed(self.next_key)
        self.assertEqual(len(self.read(self.content, "files.xml.sig")), 88)
        self.assertTaken({"old": MISMATCH, "both": None, "next": None})

    def test_several_signatures_by_keys_a_launcher_does_not_hold_are_named(self):
        other = new_key(self.world)
        self.publish_signed(self.next_key, other)
        ids = ", ".join(key_id(k).hex() for k in (self.next_key, other))
        self.assertTaken({"old": NOT_HELD + ids + ".", "both": None})

    def test_signatures_of_another_signer_in_the_several_keys_format(self):
        """The format checked against the openssl command, tampering included."""
        listing = self.listing
        tampered = listing.replace(b'size="', b'size="1', 1)
        cases = [
            # (keys that sign, the list served, what the launcher holding only LIST_KEY says)
            ([self.next_key, self.key], listing, None),
            ([self.next_key], listing, NOT_HELD + key_id(self.next_key).hex() + "."),
            ([self.next_key, self.key], tampered, MISMATCH),
        ]
        for version, (keys, served, message) in enumerate(cases, start=1):
            with self.subTest(version=version):
                self.write(self.content, "files.xml", served)
                self.write(self.content, "files.xml.sig", list_signatures(
                    keys, listing, version, int(time.time()) + 86400))
                self.assertTaken({"old": message})


class KeyedSelfReplacement(SignedWorld):
    """A keyed launcher hands over only to a successor that holds one of its list keys; it reads
    the successor's keys from its resources before anything of it runs."""

    def test_a_successor_without_one_of_the_launchers_keys_is_refused_and_never_run(self):
        name = "launcher.exe" if on_windows_build() else "launcher"
        plain = cli_command()[-1]
        new = os.environ["LIST_NEXT_PUBLIC_KEY"]
        cases = [
            # (the successor, whether it is taken)
            ("no key", plain, False),
            ("the next key only", signed_launcher(new), False),
            ("the same key and the next", signed_launcher(os.environ["LIST_PUBLIC_KEY"], new),
             True),
        ]
        for version, (case, successor, taken) in enumerate(cases, start=1):
            with self.subTest(case):
                self.player = self.fresh_folder("player-%d" % version)
                running = os.path.join(self.player, name)
                shutil.copy(signed_launcher(), running)
                self.publish("--self", successor, "--self-path", name)
                self.sign(version, listing=self.read(self.content, "files.xml"))
                run = self.launcher(self.server.address, folder=self.player,
                                    executable=native_path(running))
                if taken:
                    self.assertEqual(run.code, 3, run)
                    self.assertTrue(wait_for(lambda: self.read(self.player, name) ==
                                             self.read_file(successor)), run)
                    continue
                self.assertRefused(run, "message: [Unable to download...] The launcher was not "
                                   "replaced: the new \"%s\" holds none of this launcher's list "
                                   "keys." % name)
                for left in (name + ".new", "update.sh", "update.bat"):
                    self.assertFalse(os.path.exists(os.path.join(self.player, left)), left)
                self.assertEqual(self.read(self.player, name), self.read_file(signed_launcher()))

    def read_file(self, path):
        with open(path, "rb") as source:
            return source.read()


class Sha256Digests(SignedWorld):
    """A signed list binds each file by SHA-256 beside MD5; a keyed launcher checks both, as the
    file arrives and when it checks a present file, and any other launcher ignores it."""

    def test_a_wrong_sha256_beside_a_right_md5_is_a_mismatch_only_to_a_keyed_launcher(self):
        self.publish("--sha256", "--wrong-sha256", "data\\a.pak")
        self.sign(10, listing=self.read(self.content, "files.xml"))
        plain = self.launcher(self.server.address)
        self.assertEqual(plain.code, 0, plain)
        self.assertSameTree(self.game, self.player)
        self.assertEqual(self.launcher(self.server.address, "--full-check").statuses[-1],
                         UP_TO_DATE)

        fresh = self.fresh_folder("fresh")
        present = self.fresh_folder("present")
        shutil.copytree(self.player, present, dirs_exist_ok=True)
        for folder, flags in ((fresh, ()), (present, ("--full-check",))):
            with self.subTest(folder=os.path.basename(folder)):
                run = self.launcher(self.server.address, *flags, folder=folder,
                                    program=signed_launcher())
                self.assertEqual(run.code, 2, run)
                self.assertIn("message: [data\\a.pak] Hashes mismatch!", run.messages)
                self.assertFalse(os.path.exists(os.path.join(folder, "data", "a.pak")))
                self.assertEqual(run.statuses[-1], "Could not update files")

    def test_publish_signs_the_sha256_of_every_file_and_a_keyed_launcher_takes_them(self):
        subprocess.run(publish_command(self.game, self.content, "--sign", native_path(self.key),
                                       "--self", native_path(signed_launcher())),
                       check=True, capture_output=True)
        listing = self.read(self.content, "files.xml").decode()
        self.assertEqual(listing.count(" sha256=\""), 3, listing)  # the self entry's too
        run = self.signed()
        self.assertEqual(run.statuses[-1], COMPLETE, run)
        self.assertSameTree(self.game, self.player, ignore=("bin\\data.dat", "bin\\data.ver"))
        again = self.launcher(self.server.address, "--full-check", program=signed_launcher())
        self.assertEqual(again.statuses[-1], UP_TO_DATE, again)


if __name__ == "__main__":
    unittest.main()
