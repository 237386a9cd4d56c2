#!/bin/sh
# Checks that a program came out of the build hardened.
#   check-hardening.sh FILE
# An ELF file must be a position-independent executable with full RELRO (bound at start, tables
# read-only afterwards) and the stack protector; a Windows .exe must ask for DEP and for ASLR with
# high entropy, carry the stack protector, and need no libssp DLL beside it.
set -eu
file=$1
failed=0

expect() {  # expect DESCRIPTION TEXT PATTERN: PATTERN (a grep -E pattern) must occur in TEXT
  if printf '%s\n' "$2" | grep -Eq -- "$3"; then
    echo "ok: $1"
  else
    echo "MISSING: $1 in $file" >&2
    failed=1
  fi
}

case $file in
  *.exe)
    headers=$(objdump -p "$file")
    expect "ASLR with high entropy" "$headers" '^[[:space:]]+HIGH_ENTROPY_VA$'
    expect "ASLR" "$headers" '^[[:space:]]+DYNAMIC_BASE$'
    expect "DEP" "$headers" '^[[:space:]]+NX_COMPAT$'
    # A released program has no symbol table: libssp's report text shows its __stack_chk_fail.
    expect "stack protector" "$(strings -n 8 "$file")" 'stack smashing detected'
    if printf '%s\n' "$headers" | grep -iq 'DLL Name: libssp'; then
      echo "MISSING: libssp linked statically; $file needs its DLL" >&2
      failed=1
    fi
    ;;
  *)
    expect "position-independent executable" "$(readelf -W -h "$file")" 'Type:[[:space:]]+DYN'
    dynamic=$(readelf -W -d "$file")
    expect "PIE flag" "$dynamic" 'FLAGS_1.*PIE'
    expect "BIND_NOW" "$dynamic" '\(FLAGS\).*BIND_NOW|FLAGS_1.* NOW'
    expect "RELRO segment" "$(readelf -W -l "$file")" 'GNU_RELRO'
    expect "stack protector" "$(readelf -W --dyn-syms "$file")" '__stack_chk_fail'
    ;;
esac
exit $failed
