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

readonly SOURCES="^$PWD/(app|engine|platform|skin|testkit|tests|tools|ui|bench|fuzz)/"
readonly MINGW_CXX=x86_64-w64-mingw32-g++-posix
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# The files of a compile database whose paths match a pattern, each once.
translation_units() {
  python3 -c '
import json, os, re, sys
entries = json.load(open(sys.argv[1]))
files = {os.path.join(e["directory"], e["file"]) for e in entries}
print("\n".join(sorted(f for f in files if re.search(sys.argv[2], f))))
' "$1/compile_commands.json" "$2"
}

# clang-tidy over the given files of a database (its extra arguments before `--`). One process
# reads the headers that its files share once, so two processes take every other file (a process
# per file, as run-clang-tidy runs it, costs about half as much again); only findings are printed.
# The compilers' warnings are the builds' business (-w): a file fails here on a name alone.
tidy() {
  local database=$1 arguments=() files part i pids=() failed=0
  shift
  while [ "$1" != -- ]; do
    arguments+=("$1")
    shift
  done
  shift
  files=("$@")
  ((${#files[@]})) || {
    echo "no translation unit of $database to check" >&2
    return 1
  }
  for part in 0 1; do
    local mine=()
    for ((i = part; i < ${#files[@]}; i += 2)); do mine+=("${files[i]}"); done
    clang-tidy -p "$database" --quiet --extra-arg=-w "${arguments[@]}" \
      "${mine[@]}" >"$logs/$part" 2>&1 &
    pids+=($!)
  done
  for part in 0 1; do
    wait "${pids[part]}" || failed=1
    grep -vE '^[0-9]+ warnings? (generated|treated as errors?)\.$' "$logs/$part" >&2 || true
  done
  echo "${#files[@]} translation units of $database checked" >&2
  return "$failed"
}

[ -f build/release/compile_commands.json ] || {
  echo "no build/release/compile_commands.json: run cmake --preset release first" >&2
  exit 1
}
# The fuzzers are built in the asan configuration only: clang-tidy gives each the command of its
# nearest neighbour in this database.
mapfile -t native < <(translation_units build/release "$SOURCES")
tidy build/release -- "${native[@]}" "$PWD"/fuzz/*.cpp

if [ ! -f build/mingw64/compile_commands.json ]; then
  echo "no build/mingw64/compile_commands.json: the Windows-only sources were not checked" >&2
  exit 0
fi
# Clang's own guess at a MinGW installation misses Debian's posix-thread GCC and adds the host's
# /usr/include, so the header search path is given whole: the cross GCC's libstdc++, clang's own
# builtin headers, then the Win32 headers.
gcc_include=$("$MINGW_CXX" -print-file-name=include)
windows=(--extra-arg-before=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc)
for dir in "$gcc_include/c++" "$gcc_include/c++/x86_64-w64-mingw32" "$gcc_include/c++/backward" \
  "$(clang -print-resource-dir)/include" /usr/x86_64-w64-mingw32/include; do
  windows+=("--extra-arg=-isystem$dir")
done
mapfile -t windows_only < <(translation_units build/mingw64 "$SOURCES(.*/)?win32_[^/]*\.cpp$")
tidy build/mingw64 "${windows[@]}" -- "${windows_only[@]}"
