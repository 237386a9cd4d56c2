#!/usr/bin/env bash
# Builds the kit's release archives on a Debian 12 machine as root, from the committed tree:
#   dist/zentora-launcher-kit-VERSION-linux-x86_64.tar.gz
#   dist/zentora-launcher-kit-VERSION-windows-x64.zip
# each holding its programs, the operator's templates and a SHA256SUMS of its files, and
# dist/SHA256SUMS of the archives. The launchers in them carry no settings record: the operator
# brands them with pakwright (README, "Branding a released launcher").
#
#   scripts/release.sh [--linux-only | --windows-only] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

platforms=(linux windows)
case ${1:-} in
  --linux-only) platforms=(linux); shift ;;
  --windows-only) platforms=(windows); shift ;;
esac
out=$(realpath -m "${1:-dist}")

version=$(sed -n 's/^project(launcher_kit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# Archives built from the same commit are the same bytes: every file gets the commit's time.
epoch=$(git log -1 --format=%ct 2>/dev/null || date +%s)
if [[ -n $(git status --porcelain --untracked-files=no 2>/dev/null) ]]; then
  echo "release: warning: the tree has uncommitted changes; the archives hold them" >&2
fi

bash scripts/install-deps.sh

# The files every archive carries beside its programs: the operator starts from these.
copy_templates() {
  local dir=$1/templates
  mkdir -p "$dir"
  cp resources/branding.ini resources/strings.txt resources/windows/launcher.ico "$dir/"
  cp resources/skin/skin.pack "$dir/skin.pack"
}

# Writes SHA256SUMS of every file under the staging folder, as `sha256sum -c` reads it.
write_sums() {
  (cd "$1" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort |
    xargs -d '\n' sha256sum >SHA256SUMS)
}

stage_linux() {
  local name=zentora-launcher-kit-$version-linux-x86_64
  cmake --preset release >/dev/null
  cmake --build --preset release --target launcher launcher-cli pakwright skinpack publish patch-server
  local stage=$out/$name
  rm -rf "$stage" && mkdir -p "$stage/server"
  local program
  for program in app/launcher app/launcher-cli tools/pakwright tools/skinpack tools/publish \
    tools/patch-server; do
    install -m 755 "build/release/$program" "$stage/"
  done
  cp server/download.php server/nginx.conf.example server/patch-server.service \
    server/patch-server.logrotate server/patch-server-tls.conf.example "$stage/server/"
  copy_templates "$stage"
  write_sums "$stage"
  find "$stage" -exec touch -h -d "@$epoch" {} +
  tar -C "$out" --sort=name --owner=0 --group=0 --numeric-owner -czf "$out/$name.tar.gz" "$name"
  rm -rf "$stage"
}

stage_windows() {
  local name=zentora-launcher-kit-$version-windows-x64
  local prefix
  prefix=$(scripts/build-mingw-deps.sh | tail -n 1)
  MINGW_DEPS_PREFIX="$prefix" cmake --preset mingw64 >/dev/null
  cmake --build --preset mingw64 --target launcher launcher-cli pakwright skinpack publish
  local stage=$out/$name
  rm -rf "$stage" && mkdir -p "$stage"
  local program
  for program in app/launcher app/launcher-cli tools/pakwright tools/skinpack tools/publish; do
    install -m 755 "build/mingw64/$program.exe" "$stage/"
  done
  copy_templates "$stage"
  write_sums "$stage"
  find "$stage" -exec touch -h -d "@$epoch" {} +
  rm -f "$out/$name.zip"
  (cd "$out" && find "$name" -type f | LC_ALL=C sort | python3 -c '
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    for path in sys.stdin.read().splitlines():
        archive.write(path)
' "$name.zip")
  rm -rf "$stage"
}

mkdir -p "$out"
for platform in "${platforms[@]}"; do
  "stage_$platform"
done
(cd "$out" && find . -maxdepth 1 -name 'zentora-launcher-kit-*' -printf '%P\n' | LC_ALL=C sort |
  xargs -d '\n' sha256sum >SHA256SUMS)
cat "$out/SHA256SUMS"
