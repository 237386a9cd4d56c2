#!/usr/bin/env bash
# Cuts the launcher's icon from the default skin's emblem and writes resources/windows/launcher.ico
# (16, 24, 32, 48, 64 and 256 pixels). Commit the result, so builds never need ImageMagick.
#
#   bash resources/windows/make-icon.sh      (Debian 12; needs imagemagick)
set -euo pipefail
cd "$(dirname "$0")/../.."

# The emblem's "Z" sits near (300, 65) in the 849 x 645 skin: its column of the dark shield, centred on a square of transparency.
convert resources/skin/pack/-1.png -crop 34x40+304+71 +repage \
  -background none -gravity center -extent 40x40 \
  -define icon:auto-resize=256,64,48,32,24,16 resources/windows/launcher.ico
identify resources/windows/launcher.ico
