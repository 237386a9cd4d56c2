#!/usr/bin/env bash
# Redraws the default skin and rebuilds its pack. Writes resources/skin/pack/<id>.png,
# resources/skin/layout/*.png and resources/skin/skin.pack; commit them, so that builds (the Windows
# cross build too) never need the generator. A preview of the whole window goes to
# build/skin-generator/preview.png, and all control pictures enlarged to controls.png.
#
#   bash resources/skin/regenerate.sh       (Debian 12; needs libcairo2-dev and fonts-dejavu-core,
#                                            which scripts/install-deps.sh installs)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/skin-generator
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLAUNCHER_SKIN_GENERATOR=ON >/dev/null
cmake --build "$build" --target draw_skin skinpack -j2

rm -rf resources/skin/pack resources/skin/layout
"$build/resources/skin/generator/draw_skin" resources/skin "$build/preview.png" "$build/controls.png"
"$build/tools/skinpack" build resources/skin/pack resources/skin/skin.pack
"$build/tools/skinpack" list resources/skin/skin.pack
