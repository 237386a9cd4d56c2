"""patch-server as a process for the service tests, and HTTP clients that read slowly.

PATCH_SERVER names the program (the Linux build's).
"""
import os
import socket
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER_FILES = os.path.join(HERE, "..", "..", "server")
PHP_SERVER = os.path.join(HERE, "..", "..", "testkit", "servers", "php-server.sh")


class PatchServer:
    def __init__(self, content, *options):
        self.process = subprocess.Popen([os.environ["PATCH_SERVER"], "--root", content, "--port",
                                         "0", *options], stdout=subprocess.PIPE)
        self.address = self.process.stdout.readline().decode().strip()
        self.port = int(self.address.rstrip("/").rsplit(":", 1)[1])

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.process.stdout.close()


def wait_for(condition, what):
    """Polls `condition` until it holds: a wait for an event, bounded only against a hang."""
    for _ in range(3000):
        if condition():
            return
        time.sleep(0.01)
    raise AssertionError("never happened: " + what)


def refuses_connections(port):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=10).close()
        return False
    except ConnectionRefusedError:
        return True


def lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as log:
        return log.read().splitlines()


def read_answer(stream, chunk, pause, started=None):
    """Reads an HTTP/1.1 answer (with Connection: close) from `stream` (a socket file) slowly:
    `chunk` bytes, then `pause` seconds. Returns the status and the body's length."""
    header = b""
    while not header.endswith(b"\r\n\r\n"):
        byte = stream.read(1)
        if not byte:
            break
        header += byte
    if started:
        started()
    body = 0
    while True:
        piece = stream.read(chunk)
        if not piece:
            break
        body += len(piece)
        time.sleep(pause)
    status = int(header.split(b" ", 2)[1]) if header else 0
    return status, body
