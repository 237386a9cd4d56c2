#!/usr/bin/env bash
# Runs every test of the kit on a Debian 12 machine as root: installs what is missing, then the
# native tests, the ASan+UBSan and TSan tests, a short fuzzing run, a format check, a size and
# complexity check of production functions, and the Windows build's tests under Wine. Stops at the
# first failing stage.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS=${FUZZ_SECONDS:-30}
passed=0

stage() {
  echo "==== $1" >&2
  local start=$SECONDS
  "$@"
  echo "==== $1 done in $((SECONDS - start)) s" >&2
  passed=$((passed + 1))
}

preset_tests() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  ctest --preset "$1"
}

native() { preset_tests default; }
asan() { preset_tests asan; }
tsan() { preset_tests tsan; }

fuzz() {
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  local target
  for target in file_list settings list_signature bz2_stream batch_request image_pack frame_strip; do
    local corpus
    corpus=$(mktemp -d)
    build/fuzz/fuzz/${target}_fuzzer -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 \
      "$corpus" "fuzz/corpus/$target"
    rm -rf "$corpus"
  done
}

# Production functions stay short and simple: over 60 lines or complexity 15 fails.
complexity_check() { scripts/complexity_check.py; }

format_check() {
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
}

windows() {
  local prefix
  prefix=$(scripts/build-mingw-deps.sh | tail -n 1)
  MINGW_DEPS_PREFIX="$prefix" cmake --preset mingw64 >/dev/null
  cmake --build --preset mingw64
  # publish_parity and servers_end_to_end also run the native stage's programs (build/default).
  # A prefix of our own keeps the run away from the user's Wine setup; no Mono or Gecko prompts.
  export WINEPREFIX="$PWD/build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  ctest --preset mingw64
  wineserver -k || true
}

bash scripts/install-deps.sh
stage native
stage asan
stage tsan
stage fuzz
stage format_check
stage complexity_check
stage windows
echo "stages: $passed passed, 0 failed"
