#!/usr/bin/env bash
# Installs what the kit needs to build and test on Debian 12 (run as root). Safe to run again.
set -euo pipefail

packages=(
  # native build
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  libcurl4-openssl-dev libssl-dev libbz2-dev libpugixml-dev libpng-dev libgtest-dev libgmock-dev
  # the Linux launcher's window: Xlib with the Shape and Render extensions, FreeType text, the
  # desktop's taskbar progress over the session bus (libdbus; dbus-daemon and dbus-monitor in tests)
  libx11-dev libxext-dev libxrender-dev libfreetype-dev libdbus-1-dev dbus x11-utils
  # integration tests: test servers and content written by small Python scripts
  python3 openssl
  # patch-server, and the nginx + php-fpm set-up that download.php is tested and measured under
  libmicrohttpd-dev nginx php8.2-fpm php8.2-bz2
  # patch-server's service files: systemd-analyze verify (package systemd) and a logrotate run
  systemd logrotate
  # the default skin's picture generator (resources/skin/regenerate.sh)
  libcairo2-dev fonts-dejavu-core fonts-liberation
  # the PE resource writer's tests read its output with a second reader: wrestool
  icoutils
  # the size and complexity gate on production functions (scripts/complexity_check.py), and the
  # naming check (scripts/naming-check.sh: clang-tidy, run-clang-tidy)
  pmccabe clang-tidy
  # Windows cross build and its test run
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  libz-mingw-w64-dev dpkg-dev wine wine64 xvfb xauth
  # the launcher's font, and its window tests (native and under Wine): a compositing manager, screenshots, mouse
  fonts-crosextra-caladea xcompmgr imagemagick x11-apps xdotool
  # the operator's path from the release archives (tests/release): unpacking the Windows zip,
  # Authenticode signing of the branded launcher.exe, and a real window manager for the X11 launcher
  unzip osslsigncode openbox
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
