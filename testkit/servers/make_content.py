#!/usr/bin/env python3
"""Writes published test content: one .bz2 per file of a game folder and files.xml.

  make_content.py GAME_DIR OUT_DIR [--critical PATH]... [--once PATH]... [--exec PATH]...
                  [--self FILE [--self-path P]]
                  [--timestamp PATH=HEX]... [--wrong-hash PATH]...
                  [--sha256 [--wrong-sha256 PATH]...]

Paths in files.xml use backslashes. Every entry gets timestamp 3FF0000000000000 (1.0) unless told
otherwise. --wrong-hash lists an entry with a digest its content does not have. --sha256 gives
every entry (the self entry too) its SHA-256, as a signed publish does; --wrong-sha256 one that its
content does not have, beside its right MD5.
"""
import argparse
import bz2
import hashlib
import os
from xml.sax.saxutils import quoteattr


def entries(game):
    for folder, _, files in os.walk(game):
        for name in sorted(files):
            full = os.path.join(folder, name)
            yield os.path.relpath(full, game).replace(os.sep, "\\"), full


def publish(full, out_path):
    with open(full, "rb") as source:
        data = source.read()
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    packed = bz2.compress(data, 9)
    with open(out_path, "wb") as target:
        target.write(packed)
    return hashlib.md5(data).hexdigest(), len(packed), hashlib.sha256(data).hexdigest()


def sha256_attribute(options, path, digest):
    if not options.sha256:
        return ""
    return ' sha256="%s"' % ("0" * 64 if path in options.wrong_sha256 else digest)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("out")
    parser.add_argument("--critical", action="append", default=[])
    parser.add_argument("--once", action="append", default=[])
    parser.add_argument("--exec", action="append", default=[])
    parser.add_argument("--self")
    parser.add_argument("--self-path")
    parser.add_argument("--timestamp", action="append", default=[])
    parser.add_argument("--wrong-hash", action="append", default=[])
    parser.add_argument("--sha256", action="store_true")
    parser.add_argument("--wrong-sha256", action="append", default=[])
    options = parser.parse_args()
    stamps = dict(item.split("=", 1) for item in options.timestamp)
    lines = ["<files>"]
    if options.self:
        name = options.self_path or os.path.basename(options.self)
        digest, size, sha = publish(options.self,
                                    os.path.join(options.out, *name.split("\\")) + ".bz2")
        lines.append("<self path=%s size=\"%d\" hash=\"%s\"%s/>" % (
            quoteattr(name), size, digest, sha256_attribute(options, name, sha)))
    for path, full in entries(options.game):
        digest, size, sha = publish(full, os.path.join(options.out, *path.split("\\")) + ".bz2")
        if path in options.wrong_hash:
            digest = "0" * 32
        element = "critical" if path in options.critical else "normal"
        extra = ' once="once"' if path in options.once else ""
        extra += ' exec="exec"' if path in options.exec else ""
        extra += sha256_attribute(options, path, sha)
        lines.append("<%s path=%s size=\"%d\" hash=\"%s\" timestamp=\"%s\"%s/>" % (
            element, quoteattr(path), size, digest, stamps.get(path, "3FF0000000000000"), extra))
    lines.append("</files>")
    with open(os.path.join(options.out, "files.xml"), "w", encoding="utf-8") as target:
        target.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
