#!/bin/sh
# Checks that a program of the Windows build stands alone and runs in its subsystem.
#   check-windows-program.sh FILE.exe console|window
# Every DLL it imports must be one that Windows itself ships (no C++ runtime, OpenSSL, bzip2 or
# other library of the build beside it), and its PE header must ask for a console (CUI) or for
# none (GUI).
set -eu
file=$1
subsystem=$2
headers=$(objdump -p "$file")
failed=0

case $subsystem in
  console) wanted='Windows CUI' ;;
  window) wanted='Windows GUI' ;;
  *) echo "usage: check-windows-program.sh FILE.exe console|window" >&2; exit 2 ;;
esac
if printf '%s\n' "$headers" | grep -Eq "^Subsystem[[:space:]]+[0-9a-f]+[[:space:]]+\($wanted\)"; then
  echo "ok: $wanted"
else
  echo "WRONG SUBSYSTEM: $file is not $wanted" >&2
  failed=1
fi

# Windows' own libraries, lower case, as the build's programs may import them.
system_dlls=" advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll dwmapi.dll gdi32.dll"
system_dlls="$system_dlls imm32.dll kernel32.dll msimg32.dll msvcrt.dll ntdll.dll ole32.dll"
system_dlls="$system_dlls oleaut32.dll rpcrt4.dll secur32.dll shell32.dll shlwapi.dll user32.dll"
system_dlls="$system_dlls uxtheme.dll version.dll winmm.dll ws2_32.dll "
for dll in $(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'); do
  case "$system_dlls" in
    *" $dll "*) echo "ok: $dll is Windows' own" ;;
    *) echo "NOT STANDALONE: $file imports $dll" >&2; failed=1 ;;
  esac
done
exit $failed
