#!/usr/bin/env bash
# The main job, on a Debian 12 machine as root: installs what is missing, builds the kit, and brands
# a launcher's settings with pakwright. It grows into publish -> serve -> launcher run as those
# pieces land.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pakwright=build/release/tools/pakwright
"$pakwright" write "$work/settings.bin" --address http://127.0.0.1:8642/ \
  --game-exe 'bin\game.exe' --shortcut-name Zentora --no-shortcut 1
"$pakwright" show "$work/settings.bin"
