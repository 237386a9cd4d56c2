#!/usr/bin/env bash
# Builds the static Windows x64 dependencies (bzip2, pugixml, libpng, OpenSSL 3.0,
# libcurl) from Debian bookworm source packages with MinGW-w64 (posix thread model).
# zlib is Debian's prebuilt libz-mingw-w64-dev (in /usr/x86_64-w64-mingw32).
#
# Result: ${LAUNCHER_DEPS_CACHE:-/var/cache/launcher-kit}/mingw64-<key>/{include,lib},
# where <key> hashes this script, the toolchain file, the source package versions and
# the installed MinGW toolchain versions. A finished prefix holds a .stamp file.
#
# The install prefix is the last line of stdout; everything else goes to stderr:
#   prefix=$(scripts/build-mingw-deps.sh | tail -n1)
#
# Needs root on a fresh machine (installs its build tools with apt-get).
set -euo pipefail

readonly TRIPLET=x86_64-w64-mingw32
readonly MINGW_CC=$TRIPLET-gcc-posix
readonly SOURCE_PACKAGES=(bzip2 pugixml libpng1.6 openssl curl)
readonly TOOL_PACKAGES=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
  dpkg-dev debian-archive-keyring gpgv xz-utils bzip2 patch
  pkgconf mingw-w64-tools   # curl's configure asks x86_64-w64-mingw32-pkg-config
  cmake make perl
)
# Versions that shape the binaries; a toolchain upgrade must give a new prefix.
readonly TOOLCHAIN_PACKAGES=(
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
)
readonly DEBIAN_SOURCES='deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main'

SCRIPT_PATH=$(readlink -f "${BASH_SOURCE[0]}")
REPO_ROOT=$(cd "$(dirname "$SCRIPT_PATH")/.." && pwd)
readonly SCRIPT_PATH REPO_ROOT
readonly TOOLCHAIN_FILE=$REPO_ROOT/cmake/mingw64-toolchain.cmake
readonly CACHE_ROOT=${LAUNCHER_DEPS_CACHE:-/var/cache/launcher-kit}
readonly APT_DIR=$CACHE_ROOT/apt-sources
JOBS=$(nproc)
readonly JOBS

APT_OPTS=()
DSC_LINES=()   # "<file>.dsc <hash>" per source package, in SOURCE_PACKAGES order
PREFIX=
WORK=

log() { printf '[mingw-deps] %s\n' "$*" >&2; }
die() { log "error: $*"; exit 1; }

cleanup() {
  if [[ -n $WORK ]]; then rm -rf "$WORK"; fi
}

# --- build tools -------------------------------------------------------------

missing_packages() {
  local pkg
  for pkg in "$@"; do
    if [[ $(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null) != installed ]]; then
      echo "$pkg"
    fi
  done
}

apt_install() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@" >&2
}

ensure_tools() {
  local missing
  mapfile -t missing < <(missing_packages "${TOOL_PACKAGES[@]}")
  ((${#missing[@]})) || return 0
  [[ $EUID -eq 0 ]] || die "missing packages (run as root to install): ${missing[*]}"
  log "installing ${missing[*]}"
  # Stale or empty package lists only show up as a failed install.
  if ! apt_install "${missing[@]}"; then
    apt-get update -q >&2
    apt_install "${missing[@]}"
  fi
}

# --- source packages -----------------------------------------------------------

# A private sources list: the machine's own apt configuration stays untouched.
prepare_apt_sources() {
  mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  printf '%s\n' "$DEBIAN_SOURCES" >"$APT_DIR/sources.list"
  APT_OPTS=(
    -o "Dir::Etc::SourceList=$APT_DIR/sources.list"
    -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$APT_DIR/lists"
    -o "Dir::Cache=$APT_DIR/cache"
    -o APT::Sandbox::User=root
  )
  if ! apt-get "${APT_OPTS[@]}" update -qq >&2; then
    # Offline: the last fetched index still names the versions of a cached build.
    compgen -G "$APT_DIR/lists/*Sources*" >/dev/null || die "cannot fetch Debian source index"
    log "warning: source index update failed, using the previous one"
  fi
}

resolve_sources() {
  local pkg line
  for pkg in "${SOURCE_PACKAGES[@]}"; do
    line=$(apt-get "${APT_OPTS[@]}" source --print-uris "$pkg" 2>/dev/null |
      awk -v p="${pkg}_" 'index($2, p) == 1 && $2 ~ /\.dsc$/ { print $2, $4 }')
    [[ -n $line ]] || die "source package $pkg not found"
    DSC_LINES+=("$line")
  done
}

dsc_version() {
  local dsc=$1 pkg=$2
  dsc=${dsc#"${pkg}_"}
  echo "${dsc%.dsc}"
}

cache_key() {
  {
    cat "$SCRIPT_PATH" "$TOOLCHAIN_FILE"
    printf '%s\n' "${DSC_LINES[@]}"
    dpkg-query -W -f='${Package} ${Version}\n' "${TOOLCHAIN_PACKAGES[@]}"
  } | sha256sum | cut -c1-12
}

# Downloads and unpacks with Debian's patches. apt checks the files against the
# signed index; dpkg-source's own check would only warn about a missing keyring.
fetch_sources() {
  local i pkg dsc
  mkdir -p "$WORK/src"
  for i in "${!SOURCE_PACKAGES[@]}"; do
    pkg=${SOURCE_PACKAGES[$i]}
    dsc=${DSC_LINES[$i]%% *}
    log "fetching $pkg $(dsc_version "$dsc" "$pkg")"
    (cd "$WORK/src" &&
      apt-get "${APT_OPTS[@]}" source -qq --download-only "$pkg=$(dsc_version "$dsc" "$pkg")" >&2 &&
      dpkg-source -q --no-check -x "$dsc" "$pkg" >&2)
  done
}

# --- builds ----------------------------------------------------------------------

cmake_build() {
  local src=$1 build=$2
  shift 2
  cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
    -DMINGW_DEPS_PREFIX="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    "$@" >&2
  cmake --build "$build" -j "$JOBS" >&2
  cmake --install "$build" >&2
}

# Upstream's Makefile builds for the host only: compile libbz2's sources directly.
# bzlib.h defines BZ_EXPORT unless BZ_IMPORT is set, so static use needs no define.
build_bzip2() {
  local src=$WORK/src/bzip2 obj=$WORK/build/bzip2 name objs=()
  mkdir -p "$obj"
  for name in blocksort huffman crctable randtable compress decompress bzlib; do
    "$MINGW_CC" -O2 -D_FILE_OFFSET_BITS=64 -c "$src/$name.c" -o "$obj/$name.o"
    objs+=("$obj/$name.o")
  done
  "$TRIPLET-ar" rcs "$PREFIX/lib/libbz2.a" "${objs[@]}"
  install -m 644 "$src/bzlib.h" "$PREFIX/include/bzlib.h"
}

build_pugixml() {
  cmake_build "$WORK/src/pugixml" "$WORK/build/pugixml" -DPUGIXML_BUILD_TESTS=OFF
}

build_libpng() {
  cmake_build "$WORK/src/libpng1.6" "$WORK/build/libpng" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -Dld-version-script=OFF
  # Some build files look for -lpng, others for -lpng16.
  [[ -e $PREFIX/lib/libpng.a ]] || cp "$PREFIX/lib/libpng16.a" "$PREFIX/lib/libpng.a"
}

build_openssl() {
  local src=$WORK/src/openssl
  # The prefix + CC=gcc-posix gives x86_64-w64-mingw32-gcc-posix; ar, ranlib and
  # windres come from the prefix alone (so CC/AR/RANLIB must not be in the env).
  # no-module/no-dso: the legacy provider is built in and nothing loads DLLs from
  # paths of this build machine. OPENSSLDIR is a path on the Windows side.
  (cd "$src" &&
    env -u CC -u AR -u RANLIB -u CFLAGS -u LDFLAGS ./Configure mingw64 \
      --cross-compile-prefix="$TRIPLET-" CC=gcc-posix \
      --prefix="$PREFIX" --libdir=lib \
      --openssldir="C:/Program Files/Common Files/SSL" \
      no-shared no-module no-dso no-tests >&2 &&
    make -j"$JOBS" build_libs >&2 &&
    make install_dev >&2)
}

curl_configure() {
  # Debian's last two patches rename the library for its GnuTLS/NSS flavours.
  patch -R -p1 -s <debian/patches/99_nss.patch
  patch -R -p1 -s <debian/patches/90_gnutls.patch
  # LIBS: pkg-config leaves out the Windows libraries that static libcrypto needs,
  # and configure's OpenSSL link check would fail without them.
  ./configure --host="$TRIPLET" CC="$MINGW_CC" \
    CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" \
    LIBS="-lws2_32 -lgdi32 -lcrypt32" \
    --prefix="$PREFIX" --disable-shared --enable-static --disable-pthreads \
    --with-openssl="$PREFIX" --with-zlib \
    --disable-openssl-auto-load-config \
    --disable-ftp --disable-file --disable-ldap --disable-ldaps --disable-rtsp \
    --disable-dict --disable-telnet --disable-tftp --disable-pop3 --disable-imap \
    --disable-smb --disable-smtp --disable-gopher --disable-mqtt --disable-manual \
    --disable-ntlm-wb --without-libidn2 --without-libpsl --without-brotli --without-zstd \
    --without-nghttp2 --without-libssh2 --without-libssh --without-librtmp \
    --without-libgsasl --without-ca-bundle --without-ca-path \
    --without-zsh-functions-dir --without-fish-functions-dir >&2
}

build_curl() {
  (cd "$WORK/src/curl" &&
    curl_configure &&
    make -j"$JOBS" -C lib >&2 &&
    make -C lib install >&2 &&
    make -C include install >&2 &&
    make install-pkgconfigDATA install-binSCRIPTS >&2)
}

# --- main --------------------------------------------------------------------------

# Keeps the caller's log short: a step's output is shown only when it fails.
run_step() {
  local step=$1 log=$WORK/build/$1.log rc
  log "building $step"
  # Not "build_x || ...": that context would switch off errexit inside build_x.
  set +e
  (set -e; "build_$step") >"$log" 2>&1
  rc=$?
  set -e
  if ((rc != 0)); then
    tail -n 60 "$log" >&2
    die "$step failed (exit $rc)"
  fi
}

build_all() {
  local step
  rm -rf "$PREFIX"
  mkdir -p "$PREFIX/include" "$PREFIX/lib" "$WORK/build"
  fetch_sources
  for step in bzip2 pugixml libpng openssl curl; do
    run_step "$step"
  done
  # Only the static libraries and headers are needed; libtool archives and docs are not.
  find "$PREFIX/lib" -name '*.la' -delete
  rm -rf "$PREFIX/share"
  printf '%s\n' "${DSC_LINES[@]%% *}" >"$PREFIX/sources.txt"
}

main() {
  exec 3>&1 1>&2   # stdout carries only the prefix
  ensure_tools
  mkdir -p "$CACHE_ROOT"
  # Parallel callers wait here instead of sharing the apt lists or building twice.
  exec 9>"$CACHE_ROOT/.lock"
  flock 9
  prepare_apt_sources
  resolve_sources
  PREFIX=$CACHE_ROOT/mingw64-$(cache_key)
  if [[ ! -e $PREFIX/.stamp ]]; then
    local started=$SECONDS
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/mingw-deps.XXXXXX")
    trap cleanup EXIT
    log "building into $PREFIX"
    build_all
    touch "$PREFIX/.stamp"   # last: a prefix without it is incomplete
    log "done in $((SECONDS - started)) s"
  fi
  echo "$PREFIX" >&3
}

main "$@"
