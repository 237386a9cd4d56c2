#!/usr/bin/env bash
# Runs every test of the kit on a Debian 12 machine as root: installs what is missing, checks the
# format and the size and complexity of production functions, builds each configuration once and
# tests it: the release build natively (every test, the slow integration and window suites
# included), then every name of the sources against the conventions (clang-tidy), the Windows
# build under Wine (every test), the release archives made from those two builds and the
# operator's path through them, the ASan+UBSan build (every test but the slow suites, which the
# release build ran, then a short run of each fuzzer it carries), and the TSan build (the same
# tests). Tests run two at a time, as CI machines have two cores. Stops at the first failing stage
# and prints each stage's time at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_SECONDS=${FUZZ_SECONDS:-30}
FUZZERS=(file_list settings list_signature bz2_stream batch_request image_pack frame_strip
  pe_resources elf_resources)
passed=0
times=()

stage() {
  echo "==== $1" >&2
  local start=$SECONDS
  "$@"
  echo "==== $1 done in $((SECONDS - start)) s" >&2
  times+=("$1 $((SECONDS - start)) s")
  passed=$((passed + 1))
}

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

# Production functions stay short and simple: over 60 lines or complexity 15 fails.
complexity_check() { scripts/complexity_check.py; }

format_check() {
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
}

native() {
  build release
  ctest --preset release --parallel 2
}

# Every name against the conventions' table: the native stage's compile database, then the mingw64
# configure's for the Windows-only sources (that configure's dependencies are built once and cached,
# so the windows stage reuses them).
naming_check() {
  local prefix
  prefix=$(scripts/build-mingw-deps.sh | tail -n 1)
  MINGW_DEPS_PREFIX="$prefix" cmake --preset mingw64 >/dev/null
  scripts/naming-check.sh
}

# A prefix of our own keeps the run away from the user's Wine setup; no Mono or Gecko prompts.
wine_environment() {
  export WINEPREFIX="$PWD/build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

windows() {
  local prefix
  prefix=$(scripts/build-mingw-deps.sh | tail -n 1)
  MINGW_DEPS_PREFIX="$prefix" build mingw64
  # publish_parity and the servers' end-to-end tests also run the native stage's programs.
  wine_environment
  ctest --preset mingw64 --parallel 2
  wineserver -k || true
}

# The archives come from the two builds above (nothing is built again), then an operator's path
# through them with no compiler on the path.
release() {
  scripts/release.sh build/dist
  wine_environment
  bash tests/release/run.sh build/dist
  wineserver -k || true
}

sanitized() {
  build "$1"
  ctest --preset "$1" --label-exclude slow --parallel 2
}

# Each fuzzer from its seed corpus for a short while, two at a time.
fuzz_one() {
  local corpus
  corpus=$(mktemp -d)
  "build/asan/fuzz/$1_fuzzer" -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 \
    "$corpus" "fuzz/corpus/$1" >"$corpus.log" 2>&1 || {
    cat "$corpus.log" >&2
    return 1
  }
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done)" "$corpus.log" |
    sed "s/^/$1: /" >&2
  rm -rf "$corpus" "$corpus.log"
}
fuzz() {
  export FUZZ_SECONDS
  export -f fuzz_one
  printf '%s\n' "${FUZZERS[@]}" | xargs -P 2 -I{} bash -c 'fuzz_one "$1"' _ {}
}

# The clang ASan+UBSan build also carries the fuzzers.
asan() {
  sanitized asan
  fuzz
}
tsan() { sanitized tsan; }

# Each finished stage's time, printed however the run ends.
trap '[ ${#times[@]} -eq 0 ] || printf "%s\n" "${times[@]}" >&2' EXIT

bash scripts/install-deps.sh
stage format_check
stage complexity_check
stage native
stage naming_check
stage windows
stage release
stage asan
stage tsan
echo "stages: $passed passed, 0 failed"
