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
  --slow SECONDS      pause between 64 KiB pieces of every body
  --log FILE          append one line per request: METHOD PATH [batch names]
  --tls CERT:KEY      serve HTTPS with this certificate chain and key (PEM files)
  --port N            listen on port N (a launcher whose address is built in needs its port)
"""
import argparse
import bz2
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

    def send_body(self, body, length=True, cut=None):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        if cut is not None:
            body = body[:cut]
        step = 65536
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
        if name == "files.xml":
            with open(os.path.join(options.root, "files.xml"), "rb") as source:
                return self.send_body(source.read(), length=not options.no_length)
        body = self.piece(name)
        if body is None:
            return self.send_error(404)
        cut = int(options.cut_pairs[name]) if name in options.cut_pairs else None
        self.send_body(body, cut=cut)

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
        limit = self.server.options.truncate_batch
        if limit is not None:
            return self.send_body(body[:limit], length=False)
        self.send_body(body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--cut", action="append")
    parser.add_argument("--text", action="append")
    parser.add_argument("--truncate-batch", type=int)
    parser.add_argument("--no-length", action="store_true")
    parser.add_argument("--trailing", default="")
    parser.add_argument("--slow", type=float, default=0)
    parser.add_argument("--log")
    parser.add_argument("--tls")
    parser.add_argument("--port", type=int, default=0)
    options = parser.parse_args()
    options.cut_pairs = parse_pairs(options.cut)
    options.text_pairs = parse_pairs(options.text)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.daemon_threads = True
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
