#!/usr/bin/env python3
"""Fails when a production function is longer or more complex than the house allows.

Measures every function of the kit's production folders with pmccabe (traditional McCabe
complexity, raw lines from the opening line to the closing brace). Test code (tests/, fuzz/,
bench/) and generated code (the build trees) are not measured. Prints the summary that the
house's notes quote: how many functions, how many exceed 40 lines, the largest complexity.

pmccabe parses C rather than C++; the few C++ spellings it misreads (digit separators, attributes,
`override`, `noexcept`, prefixed literals) are blanked before it reads a file. A file it still
cannot parse fails the check: a function the gate cannot see is not a function it passed.
"""
import argparse
import re
import subprocess
import sys
from pathlib import Path

PRODUCTION_FOLDERS = ["app", "engine", "platform", "skin", "tools", "ui"]
SUMMARY_LINES = 40

BLANKED = [
    (re.compile(r"(?<=[0-9a-fA-F])'(?=[0-9a-fA-F])"), ""),  # 1'000'000
    (re.compile(r"\[\[[a-z_]+\]\]"), ""),  # [[noreturn]], [[nodiscard]]
    (re.compile(r"\b(?:u8|u|U|L)(?=['\"])"), ""),  # u"text", u'c'
    (re.compile(r"\b(?:override|final|noexcept)\b"), ""),
    # namespace ui::x11 { hides every function inside it from pmccabe; one name stands in for it.
    (re.compile(r"(?<=namespace )\w+(?:::\w+)+"), lambda found: found[0].replace("::", "__")),
]


def production_sources(root):
    listed = subprocess.run(["git", "ls-files", "--", *PRODUCTION_FOLDERS], cwd=root,
                            capture_output=True, text=True, check=True).stdout.split()
    return [name for name in listed if name.endswith((".cpp", ".h"))]


def measure(root, name):
    """Yields (complexity, lines, first line, function name) for each function of one file."""
    text = (root / name).read_text(encoding="utf-8")
    for pattern, replacement in BLANKED:
        text = pattern.sub(replacement, text)
    result = subprocess.run(["pmccabe"], input=text, capture_output=True, text=True, check=True)
    if result.stderr:
        raise SystemExit(f"{name}: pmccabe cannot parse it:\n{result.stderr}")
    for line in result.stdout.splitlines():
        fields = line.split("\t")
        # modified, traditional, statements, first line, lines, "stdin(N): name"
        function = fields[5].split(": ", 1)[1]
        yield int(fields[1]), int(fields[4]), int(fields[3]), function


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--max-lines", type=int, default=60, help="longest function allowed")
    parser.add_argument("--max-complexity", type=int, default=15,
                        help="largest cyclomatic complexity allowed")
    args = parser.parse_args()
    root = Path(__file__).resolve().parent.parent

    functions = [(name, *measured) for name in production_sources(root)
                 for measured in measure(root, name)]
    failures = [f for f in functions if f[1] > args.max_complexity or f[2] > args.max_lines]
    for name, complexity, lines, first, function in failures:
        print(f"{name}:{first}: {function}: {lines} lines, complexity {complexity} "
              f"(limits {args.max_lines} lines, complexity {args.max_complexity})")
    over = sum(1 for f in functions if f[2] > SUMMARY_LINES)
    worst = max(functions, key=lambda f: f[1])
    print(f"{len(functions)} functions, {over} over {SUMMARY_LINES} lines, "
          f"largest complexity {worst[1]} ({worst[4]}), {len(failures)} over the limits")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
