"""patch-server as an operator runs it: the shipped systemd unit and logrotate file, and the running
program's log rotation, reload and drain on SIGTERM.

Needs PATCH_SERVER (the Linux build's patch-server), systemd-analyze and logrotate.
"""
import os
import re
import shlex
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import unittest

from patch_server_process import (SERVER_FILES, PatchServer, lines, read_answer,
                                  refuses_connections, wait_for)

UNIT = os.path.join(SERVER_FILES, "patch-server.service")
LOGROTATE = os.path.join(SERVER_FILES, "patch-server.logrotate")
MIB = 1048576


def unit_setting(name):
    """The value of the unit's `name=` setting, its continuation lines joined."""
    with open(UNIT, encoding="utf-8") as unit:
        text = unit.read().replace("\\\n", " ")
    return re.search(r"^%s=(.*)$" % name, text, re.MULTILINE).group(1).strip()


class Service(unittest.TestCase):
    def setUp(self):
        self.world = tempfile.mkdtemp(prefix="patch-service-")
        self.addCleanup(shutil.rmtree, self.world, True)
        self.content = os.path.join(self.world, "content")
        os.makedirs(self.content)
        with open(os.path.join(self.content, "files.xml"), "w", encoding="utf-8") as files:
            files.write("<files/>")
        self.log = os.path.join(self.world, "logs", "access.log")
        os.makedirs(os.path.dirname(self.log))

    def start(self, *options):
        server = PatchServer(self.content, "--log", self.log, *options)
        self.addCleanup(server.stop)
        return server

    def get(self, server, path):
        with socket.create_connection(("127.0.0.1", server.port), timeout=30) as connection:
            connection.sendall(b"GET /%s HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
                               % path.encode())
            return read_answer(connection.makefile("rb"), 65536, 0)

    def test_the_unit_verifies_and_stops_later_than_the_drain_ends(self):
        unit = os.path.join(self.world, "patch-server.service")
        with open(UNIT, encoding="utf-8") as shipped, open(unit, "w", encoding="utf-8") as copy:
            # The program where the unit expects it; systemd-analyze checks that it is there.
            copy.write(shipped.read().replace("/usr/local/bin/patch-server",
                                              os.path.abspath(os.environ["PATCH_SERVER"])))
        check = subprocess.run(["systemd-analyze", "verify", unit], capture_output=True,
                               text=True)
        self.assertEqual((check.returncode, check.stdout + check.stderr), (0, ""))
        drain = int(re.search(r"--drain-seconds (\d+)", unit_setting("ExecStart")).group(1))
        self.assertGreater(int(unit_setting("TimeoutStopSec")), drain)
        self.assertEqual(unit_setting("KillSignal"), "SIGTERM")

    def test_a_log_that_cannot_be_opened_stops_the_start_with_the_reason(self):
        # Under systemd, standard output is a socket to the journal: /dev/stdout cannot be opened.
        journal, other = socket.socketpair()
        self.addCleanup(journal.close)
        self.addCleanup(other.close)
        cases = [(os.path.join(self.world, "missing", "access.log"), subprocess.DEVNULL,
                  "No such file or directory"),
                 ("/dev/stdout", journal.fileno(), "No such device or address")]
        for log, stdout, reason in cases:
            with self.subTest(log):
                run = subprocess.run([os.environ["PATCH_SERVER"], "--root", self.content, "--log",
                                      log], stdout=stdout, stderr=subprocess.PIPE, text=True,
                                     timeout=30)
                self.assertEqual((run.returncode, run.stderr),
                                 (1, "patch-server: cannot open the log %s: %s\n" % (log, reason)))

    def test_logrotate_with_the_shipped_file_moves_the_log_and_the_same_process_writes_anew(self):
        server = self.start()
        self.assertEqual(self.get(server, "files.xml"), (200, 8))
        wait_for(lambda: len(lines(self.log)) == 1, "the first line")
        # The shipped file with this test's log and owner; its reload is the unit's ExecReload,
        # as systemd runs it for that process.
        reload = unit_setting("ExecReload").replace("$MAINPID", str(server.process.pid))
        with open(LOGROTATE, encoding="utf-8") as shipped:
            rules = (shipped.read().replace("/var/log/patch-server/access.log", self.log)
                     .replace("patch-server patch-server", "root root")
                     .replace("systemctl reload patch-server.service", reload))
        config = os.path.join(self.world, "logrotate.conf")
        with open(config, "w", encoding="utf-8") as file:
            file.write(rules)
        rotate = subprocess.run(["logrotate", "--force", "--state",
                                 os.path.join(self.world, "logrotate.state"), config],
                                capture_output=True, text=True)
        self.assertEqual(rotate.returncode, 0, rotate.stderr)
        self.assertEqual(len(lines(self.log + ".1")), 1)
        self.assertEqual(self.get(server, "files.xml.sig"), (404, 10))
        wait_for(lambda: lines(self.log), "a line in the new log")
        self.assertIn(" GET /files.xml.sig 404 10 ", lines(self.log)[0])
        self.assertEqual(len(lines(self.log + ".1")), 1)
        self.assertIsNone(server.process.poll(), "the reload ended the server")

    def test_sigterm_refuses_new_connections_and_lets_twenty_slow_downloads_finish(self):
        with open(os.path.join(self.content, "big.bz2"), "wb") as big:
            big.write(os.urandom(8 * MIB))
        server = self.start("--drain-seconds", "600")
        downloads = 20
        started = threading.Semaphore(0)
        results = []

        def download():
            with socket.create_connection(("127.0.0.1", server.port), timeout=60) as connection:
                # A small receive buffer keeps most of the file at the server while this reads.
                connection.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
                connection.sendall(b"GET /big.bz2 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
                results.append(read_answer(connection.makefile("rb"), 65536, 0.01, started.release))

        threads = [threading.Thread(target=download) for _ in range(downloads)]
        for thread in threads:
            thread.start()
        for _ in range(downloads):
            started.acquire()
        server.process.send_signal(signal.SIGTERM)
        wait_for(lambda: refuses_connections(server.port), "new connections refused")
        for thread in threads:
            thread.join()
        self.assertEqual(results, [(200, 8 * MIB)] * downloads)
        self.assertEqual(server.process.wait(timeout=600), 0)
        self.assertEqual([line.split(" ")[2:6] for line in lines(self.log)],
                         [["GET", "/big.bz2", "200", str(8 * MIB)]] * downloads)


if __name__ == "__main__":
    unittest.main()
