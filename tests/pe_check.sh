#!/usr/bin/env bash
# Checks a built Cinelle.scr: the PE format of its architecture, the Windows GUI subsystem, and imports from
# system DLLs only (the C and C++ runtimes are linked in statically).
set -euo pipefail
exe=$1 arch=$2
[ -f "$exe" ] || { echo "missing: $exe"; exit 1; }
case "$arch" in
  x64) objdump=x86_64-w64-mingw32-objdump; format=pei-x86-64 ;;
  x86) objdump=i686-w64-mingw32-objdump; format=pei-i386 ;;
  *) echo "unknown architecture $arch"; exit 2 ;;
esac
fail=0
got=$($objdump -f "$exe" | sed -n 's/.*file format \(.*\)/\1/p')
[ "$got" = "$format" ] || { echo "format: $got, expected $format"; fail=1; }
headers=$($objdump -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || { echo "subsystem is not Windows GUI"; fail=1; }
# Not comdlg32: imported, it would bring the print spooler and its libraries into every run of the saver; the
# settings dialog loads it when it opens a file or colour dialog. Not comctl32 either: its start-up registers some
# thirty window classes in every saver and trial helper; the controls load it when they are first made.
system='^(kernel32|user32|gdi32|advapi32|shell32|winmm|ole32|oleaut32|msvcrt|version|shlwapi)\.dll$'
while read -r dll; do
  if ! echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system"; then echo "imports a DLL outside the allowed system set: $dll"; fail=1; fi
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
if [ "$arch" = x86 ]; then
  kind=$(file -b "$exe")
  grep -q 'PE32 executable (GUI) Intel 80386' <<<"$kind" || { echo "file(1): $kind"; fail=1; }
fi
[ $fail = 0 ] && echo "$exe: $format, Windows GUI, system imports only"
exit $fail
