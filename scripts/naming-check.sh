#!/usr/bin/env bash
# Checks every name of the kit's C++ sources against the table of docs/conventions.md, with the one
# check that .clang-tidy enables (readability-identifier-naming); any violation fails.
#
# Each translation unit of the native release build is checked once, from the compile database
# that `cmake --preset release` writes; the Windows-only sources (win32_*.cpp), which that database
# does not hold, are checked from the mingw64 configure's database, parsed by clang for the
# MinGW-w64 target with that toolchain's C++ and Win32 headers. Without a mingw64 configure (no
# build/mingw64/compile_commands.json) only the native part runs, and says so.
#
#   scripts/naming-check.sh            # after `cmake --preset release` (and `--preset mingw64`)
set -euo pipefail
cd "$(dirname "$0")/.."

readonly DIRS='app|engine|platform|skin|testkit|tests|tools|ui|bench|fuzz'
readonly MINGW_CXX=x86_64-w64-mingw32-g++-posix
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# run-clang-tidy prints each command line it runs and clang's counts; only the findings are kept.
tidy() {
  if ! run-clang-tidy -j 2 -quiet -extra-arg=-Wno-unknown-warning-option "$@" >"$log" 2>&1; then
    grep -vE '^clang-tidy(-[0-9]+)? |^[0-9]+ warnings? (generated|treated as errors?)\.$' "$log" >&2
    return 1
  fi
}

[ -f build/release/compile_commands.json ] || {
  echo "no build/release/compile_commands.json: run cmake --preset release first" >&2
  exit 1
}
tidy -p build/release "$PWD/($DIRS)/"
echo "native translation units: no naming violation" >&2

if [ ! -f build/mingw64/compile_commands.json ]; then
  echo "no build/mingw64/compile_commands.json: the Windows-only sources were not checked" >&2
  exit 0
fi
# Clang's own guess at a MinGW installation misses Debian's posix-thread GCC and adds the host's
# /usr/include, so the header search path is given whole: the cross GCC's libstdc++, clang's own
# builtin headers, then the Win32 headers.
gcc_include=$("$MINGW_CXX" -print-file-name=include)
windows=(-extra-arg-before=--target=x86_64-w64-mingw32 -extra-arg=-nostdinc)
for dir in "$gcc_include/c++" "$gcc_include/c++/x86_64-w64-mingw32" "$gcc_include/c++/backward" \
  "$(clang -print-resource-dir)/include" /usr/x86_64-w64-mingw32/include; do
  windows+=("-extra-arg=-isystem$dir")
done
tidy -p build/mingw64 "${windows[@]}" "$PWD/($DIRS)/(.*/)?win32_[^/]*\.cpp$"
echo "Windows-only translation units: no naming violation" >&2
