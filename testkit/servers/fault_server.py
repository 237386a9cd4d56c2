#!/usr/bin/env python3
"""A patch server for tests that can misbehave on purpose.

Serves a published content folder (files.xml and .bz2 files) and answers POST /download.php like the
real batch endpoint, on 127.0.0.1 at a free port (or --port N). Prints the base address (ending with "/") as its
first line, then serves until stdin closes or it is killed. Faults, each optional:

  --cut NAME:N        send only the first N bytes of NAME, then drop the connection
  --text NAME:TEXT    answer NAME (a .bz2 or a batch entry) with TEXT instead of its stream
  --truncate-batch N  end every batch body after N bytes, cleanly (no Content-Length)
  --no-length         send files.xml without a Content-Length header
  --trailing BYTES    append BYTES after every stream
  --slow SECONDS      pause between pieces of every body (64 KiB unless --piece says otherwise)
  --piece BYTES       the size of the pieces --slow pauses between
  --stall NAME:N      send the headers and the first N bytes of NAME (download.php for batches),
                      then nothing more on a connection held open; N = -1: not even the headers
  --gate NAME:FILE    the first answer to NAME (files.xml, or a file's GET) is read when it is
                      asked for; its first half is sent, the rest once FILE exists: a test changes
                      the content in between, as a publish does while a player fetches
  --status NAME:CODE  answer NAME with HTTP status CODE and a small HTML page
  --lower-headers     send header names in lower case, as HTTP/2 does
  --endless-list      send files.xml as a body that never ends
  --log FILE          append one line per request: METHOD PATH [batch names]
  --tls CERT:KEY      serve HTTPS with this certificate chain and key (PEM files)
  --port N            listen on port N (a launcher whose address is built in needs its port)
"""
import argparse
import bz2
import itertools
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse


def parse_pairs(values):
    pairs = {}
    for value in values or []:
        name, _, rest = value.partition(":")
        pairs[name] = rest
    return pairs


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, line):
        if self.server.options.log:
            with open(self.server.options.log, "a", encoding="utf-8") as log:
                log.write(line + "\n")

    def header(self, name, value):
        self.send_header(name.lower() if self.server.options.lower_headers else name, value)

    def hold(self):
        """Keeps the connection open and silent until the test ends."""
        time.sleep(3600)

    def answer_status(self, name):
        code = int(self.server.options.status_pairs[name])
        page = ("<html><body><h1>%d</h1></body></html>" % code).encode()
        self.send_response(code)
        self.header("Content-Type", "text/html")
        self.header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)

    def wait_at_gate(self, name, body):
        """Sends the first half of the first answer to a gated name, then waits for its file."""
        gate = self.server.options.gate_pairs.pop(name, None)
        if gate is None:
            return body
        self.wfile.write(body[:len(body) // 2])
        self.wfile.flush()
        while not os.path.exists(gate):
            time.sleep(0.05)
        return body[len(body) // 2:]

    def send_body(self, body, length=True, cut=None, stall=None, name=None):
        if stall is not None and stall < 0:
            return self.hold()
        self.send_response(200)
        self.header("Content-Type", "application/octet-stream")
        if length:
            self.header("Content-Length", str(len(body)))
        else:
            self.header("Connection", "close")
        self.end_headers()
        if stall is not None:
            self.wfile.write(body[:stall])
            self.wfile.flush()
            return self.hold()
        if cut is not None:
            body = body[:cut]
        body = self.wait_at_gate(name, body)
        step = self.server.options.piece
        for at in range(0, len(body), step):
            if self.server.options.slow:
                time.sleep(self.server.options.slow)
            self.wfile.write(body[at:at + step])
        self.wfile.flush()
        if cut is not None or not length:
            self.close_connection = True

    def piece(self, name):
        """The bytes that answer one requested name (URL form, "/" separators)."""
        options = self.server.options
        if name in options.text_pairs:
            return options.text_pairs[name].encode("utf-8")
        path = os.path.join(options.root, *name.split("/"))
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as source:
            return source.read() + options.trailing.encode("latin-1")

    def do_GET(self):
        name = urllib.parse.unquote(self.path.lstrip("/"))
        self.record("GET " + name)
        options = self.server.options
        if name in options.status_pairs:
            return self.answer_status(name)
        if name == "files.xml" and options.endless_list:
            return self.send_endless_list()
        stall = int(options.stall_pairs[name]) if name in options.stall_pairs else None
        if name == "files.xml":
            with open(os.path.join(options.root, "files.xml"), "rb") as source:
                return self.send_body(source.read(), length=not options.no_length, stall=stall,
                                      name=name)
        body = self.piece(name)
        if body is None:
            return self.send_error(404)
        cut = int(options.cut_pairs[name]) if name in options.cut_pairs else None
        self.send_body(body, cut=cut, stall=stall, name=name)

    def send_endless_list(self):
        self.send_response(200)
        self.header("Connection", "close")
        self.end_headers()
        self.wfile.write(b"<files>\n")
        entry = b'<normal path="a.txt" size="1" hash="%s" timestamp="0"/>\n' % (b"0" * 32)
        try:
            for _ in itertools.count():
                self.wfile.write(entry * 1000)
        except OSError:
            pass  # the launcher hung up, as it should

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        # The field is binary bzip2 data: percent-decoded to bytes, never through text.
        field, _, value = self.rfile.read(length).partition(b"=")
        raw = urllib.parse.unquote_to_bytes(value) if field == b"files" else b""
        names = bz2.decompress(raw).decode("utf-8").split("*")
        self.record("POST " + self.path.lstrip("/") + " " + "*".join(names))
        body = b""
        for name in names:
            url_name = name.replace("\\", "/")
            piece = self.piece(url_name)
            if piece is None:
                body += ("Missing " + name).encode("utf-8")
            else:
                body += piece
            # A text answer ends the batch, as the real endpoint stops at the first missing name.
            if piece is None or url_name in self.server.options.text_pairs:
                break
        if "download.php" in self.server.options.status_pairs:
            return self.answer_status("download.php")
        stall = self.server.options.stall_pairs.get("download.php")
        if stall is not None:
            return self.send_body(body, stall=int(stall))
        limit = self.server.options.truncate_batch
        if limit is not None:
            return self.send_body(body[:limit], length=False)
        self.send_body(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A launcher that hangs up in the middle (a refused list, a killed run) is no fault here.
        if not isinstance(sys.exc_info()[1], (ConnectionError, BrokenPipeError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--cut", action="append")
    parser.add_argument("--text", action="append")
    parser.add_argument("--truncate-batch", type=int)
    parser.add_argument("--no-length", action="store_true")
    parser.add_argument("--trailing", default="")
    parser.add_argument("--slow", type=float, default=0)
    parser.add_argument("--piece", type=int, default=65536)
    parser.add_argument("--stall", action="append")
    parser.add_argument("--status", action="append")
    parser.add_argument("--gate", action="append")
    parser.add_argument("--lower-headers", action="store_true")
    parser.add_argument("--endless-list", action="store_true")
    parser.add_argument("--log")
    parser.add_argument("--tls")
    parser.add_argument("--port", type=int, default=0)
    options = parser.parse_args()
    options.cut_pairs = parse_pairs(options.cut)
    options.text_pairs = parse_pairs(options.text)
    options.stall_pairs = parse_pairs(options.stall)
    options.status_pairs = parse_pairs(options.status)
    options.gate_pairs = parse_pairs(options.gate)
    server = Server(("127.0.0.1", options.port), Handler)
    server.options = options
    scheme = "http"
    if options.tls:
        cert, _, key = options.tls.partition(":")
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    print("%s://127.0.0.1:%d/" % (scheme, server.server_address[1]), flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # Ends with its parent: the test closes stdin (or dies) and the server goes with it.
    sys.stdin.read()


if __name__ == "__main__":
    main()
