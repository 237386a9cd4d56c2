#!/bin/sh
# The game that the X11 window tests' launcher starts: it writes what it was given into
# game-run.txt beside itself (one "key=value" line each) and ends. The command is its own path as
# started, quoted as a Windows command line shows it.
record="$(dirname "$0")/game-run.txt"
printf 'command="%s"\ncurrent=%s\ntoken=%s\n' "$0" "$(pwd)" "$__voskUpdater__" > "$record"
