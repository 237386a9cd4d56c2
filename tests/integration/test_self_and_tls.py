"""launcher-cli replacing itself through its update script, and fetching over HTTPS."""
import os
import shutil
import subprocess
import unittest

from harness import LauncherTest, cli_command, on_windows_build, native_path, wait_for


class SelfReplacement(LauncherTest):
    def test_a_new_launcher_is_fetched_and_swapped_in_by_the_script(self):
        self.replace_launcher()

    def test_no_folder_name_changes_what_the_script_runs(self):
        # cmd used to drop the quotes around such a path and run the planted "Tom.bat" (as
        # "C:\Program.bat" for "C:\Program Files (x86)\...") with the launcher's rights.
        planted = self.write(self.world, "Tom.bat", "@echo planted> \"%s\"\r\n" %
                             native_path(os.path.join(self.world, "planted.txt")))
        os.chmod(planted, 0o755)
        self.player = os.path.join(self.world, "Tom & Jerry (x86)")
        os.makedirs(self.player)
        self.replace_launcher()
        self.assertFalse(os.path.exists(os.path.join(self.world, "planted.txt")))

    def replace_launcher(self):
        name = "launcher.exe" if on_windows_build() else "launcher"
        running = os.path.join(self.player, name)
        shutil.copy(cli_command()[-1], running)
        if on_windows_build():
            # Still a program that runs: the appended bytes only make its digest differ.
            with open(running, "rb") as source:
                successor = source.read() + b"version 2"
        else:
            successor = b"#!/bin/sh\necho started > started.txt\n"
        new_file = self.write(self.world, "successor", successor)
        self.write(self.game, "a.txt", "a")
        self.publish("--self", new_file, "--self-path", name)
        server = self.serve()
        run = self.launcher(server.address, folder=self.player, executable=native_path(running)
                            if on_windows_build() else running)
        self.assertEqual(run.code, 3, run)
        self.assertEqual(run.statuses[-1], "Downloading " + name)
        self.assertIn("GET " + name + ".bz2", server.requests())
        script = "update.bat" if on_windows_build() else "update.sh"
        self.assertTrue(wait_for(lambda: not os.path.exists(os.path.join(self.player, script))),
                        "the script deletes itself when done")
        self.assertTrue(wait_for(lambda: self.read(self.player, name) == successor))
        self.assertFalse(os.path.exists(running + ".new"))
        if not on_windows_build():
            self.assertTrue(wait_for(lambda: os.path.exists(os.path.join(self.player, "started.txt"))),
                            "the script starts the new launcher")

    def test_the_same_launcher_is_not_fetched_again(self):
        self.write(self.game, "a.txt", "a")
        self.publish("--self", cli_command()[-1], "--self-path",
                     os.path.basename(cli_command()[-1]))
        run = self.launcher(self.serve().address)
        self.assertEqual(run.code, 0, run)
        self.assertFalse(os.path.exists(os.path.join(self.player, "update.sh")))


class Https(LauncherTest):
    def make_certificates(self):
        folder = os.path.join(self.world, "tls")
        os.makedirs(folder)

        def openssl(*arguments):
            subprocess.run(["openssl", *arguments], cwd=folder, check=True, capture_output=True)

        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out",
                "ca.pem", "-days", "2", "-subj", "/CN=Launcher Test CA")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out",
                "server.csr", "-subj", "/CN=127.0.0.1")
        self.write(folder, "san.cnf", "subjectAltName=IP:127.0.0.1\n")
        openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "san.cnf")
        return folder

    def test_a_shipped_certificate_authority_is_trusted_and_nothing_else(self):
        tls = self.make_certificates()
        self.write(self.game, "a.txt", "secret map")
        self.publish()
        server = self.serve("--tls", os.path.join(tls, "server.pem") + ":" +
                            os.path.join(tls, "server.key"))
        self.assertTrue(server.address.startswith("https://"))
        untrusted = self.launcher(server.address)
        self.assertEqual(untrusted.code, 2, untrusted)
        self.assertEqual(untrusted.statuses[-1], "Could not update files")
        # libcurl's reason, not an empty box.
        self.assertEqual(len(untrusted.messages), 1, untrusted)
        self.assertRegex(untrusted.messages[0],
                         r"^message: \[Unable to download\.\.\.\] Secure connection failed: \S")
        self.assertFalse(os.path.exists(os.path.join(self.player, "a.txt")))

        shutil.copy(os.path.join(tls, "ca.pem"), os.path.join(self.player, "cacert.pem"))
        trusted = self.launcher(server.address)
        self.assertEqual(trusted.code, 0, trusted)
        self.assertEqual(self.read(self.player, "a.txt"), b"secret map")


if __name__ == "__main__":
    unittest.main()
