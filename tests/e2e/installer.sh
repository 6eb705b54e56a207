#!/usr/bin/env bash
# The installer and its uninstaller, silent (/S) under Wine: where the files land, the screen-saver choice
# of the current user, the entry in the list of installed programs, the settings file and its rights, and
# that uninstalling takes away exactly what installing added.
#
# 32-bit programs cannot run on the build machine, so the installer under test is the same script built as a
# 64-bit program; the shipped 32-bit installer is built too and checked for its format. Under wine64 both
# take the 64-bit road (the x64 build into the 64-bit system32).
set -euo pipefail
: "${CINELLE_SOURCE_DIR:?}" "${CINELLE_BINARY_DIR:?}" "${CINELLE_SCR:?}"

# The installer writes into the prefix's system folder and registry, so it gets a throwaway prefix. It uses
# the display of the build tree's own prefix: a display keyed by a throwaway path would outlive the test.
. "$CINELLE_SOURCE_DIR/scripts/wine-env.sh"
mkdir -p "$CINELLE_BINARY_DIR"
cinelle_display "$(cd "$CINELLE_BINARY_DIR" && pwd)/wineprefix"
unset CINELLE_OWN_DISPLAY
work=$(mktemp -d "${TMPDIR:-/tmp}/cinelle-installer.XXXXXX")
cleanup() {
  if [ -d "$work/prefix" ]; then WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export CINELLE_WINEPREFIX=$work/prefix
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
# One wineserver for the whole test instead of one per Wine command.
wineserver -p

version=$(sed -n 's/^project(Cinelle VERSION \([0-9.]*\).*/\1/p' "$CINELLE_SOURCE_DIR/CMakeLists.txt")
sys=$WINEPREFIX/drive_c/windows/system32
wow=$WINEPREFIX/drive_c/windows/syswow64
programs=$WINEPREFIX/drive_c/"Program Files"/Cinelle
uninst_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Cinelle'
desktop_key='HKCU\Control Panel\Desktop'
other_saver='C:\windows\system32\other.scr'

# The machine field of a PE header: 8664 for x64, 014c for x86.
pe_machine() {
  local pe
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  od -An -tx2 -j $((pe + 4)) -N2 "$1" | tr -d ' '
}
# The data of a registry value, empty when it does not exist.
reg_value() {
  { wine reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' |
    awk -v name="$2" '$1 == name && $2 ~ /^REG_/ { sub(/^[ \t]*[^ \t]+[ \t]+REG_[A-Z_]+[ \t]+/, ""); print }'
}
reg_key_exists() { wine reg query "$1" >/dev/null 2>&1; }
set_saver() {
  if [ -n "$1" ]; then
    wine reg add "$desktop_key" /v SCRNSAVE.EXE /d "$1" /f >/dev/null 2>&1
  else
    wine reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null 2>&1 || true
  fi
}
expect_saver() {
  local got
  got=$(reg_value "$desktop_key" SCRNSAVE.EXE)
  [ "${got,,}" = "${1,,}" ] || e2e_fail "$2: SCRNSAVE.EXE is '$got', expected '$1'"
}
# Everything on drive C except the temporary folders (the uninstaller runs from a copy there, which Windows
# deletes at the next start).
drive_c_listing() {
  (cd "$WINEPREFIX/drive_c" && find . -ipath '*/temp' -prune -o -print | LC_ALL=C sort)
}
# wine waits for the installer. The uninstaller copies itself to a temporary folder, starts the copy and ends
# at once; the copy removes its Program Files folder last of all. The time limit only stops one that hangs: an
# install takes seconds, but one was stopped at two minutes while the machine ran three other test runs.
run_setup() {
  WINEDEBUG=-all,fixme+icacls timeout 600 wine "$work/setup64.exe" "$@" 2>"$work/install.err" ||
    e2e_fail "setup $* ended with $?: $(cat "$work/install.err")"
}
run_uninstaller() {
  [ -f "$programs/Uninstall.exe" ] || e2e_fail "no uninstaller in Program Files"
  timeout 600 wine 'C:\Program Files\Cinelle\Uninstall.exe' "$@" || e2e_fail "uninstall $* ended with $?"
  e2e_poll 60 test ! -e "$programs" || e2e_fail "uninstall $* left $programs"
}

# The x86 executable: the one scripts/test built, or one built here when this tree is tested on its own.
x86=${CINELLE_SCR_X86:-$CINELLE_SOURCE_DIR/dist/x86/Cinelle.scr}
if [ ! -f "$x86" ]; then
  tree=$CINELLE_BINARY_DIR/installer-win32
  echo "building the x86 executable in $tree"
  (cd "$CINELLE_SOURCE_DIR" && cmake --preset win32 -B "$tree" >/dev/null && cmake --build "$tree" --target Cinelle >/dev/null)
  x86=$tree/dist/x86/Cinelle.scr
fi

release=$CINELLE_SOURCE_DIR/scripts/release
bash "$release" --installer --x64 "$CINELLE_SCR" --x86 "$x86" --out "$work/setup.exe"
[ "$(pe_machine "$work/setup.exe")" = 014c ] || e2e_fail "the shipped installer is not an x86 program"
bash "$release" --installer --amd64 --x64 "$CINELLE_SCR" --x86 "$x86" --out "$work/setup64.exe"
[ "$(pe_machine "$work/setup64.exe")" = 8664 ] || e2e_fail "the test installer is not an x64 program"
echo "installers built (x86 shipped, x64 for Wine)"

before=$(drive_c_listing)

# 1. Installed without being asked to choose the saver; the user's saver is another one.
set_saver "$other_saver"
run_setup /S
[ -f "$sys/Cinelle.scr" ] || e2e_fail "no Cinelle.scr in system32"
cmp -s "$sys/Cinelle.scr" "$CINELLE_SCR" || e2e_fail "system32\\Cinelle.scr is not the x64 build"
[ "$(pe_machine "$sys/Cinelle.scr")" = 8664 ] || e2e_fail "system32\\Cinelle.scr is not an x64 program"
[ ! -e "$wow/Cinelle.scr" ] || e2e_fail "a Cinelle.scr landed in syswow64"
[ -f "$sys/Cinelle.ini" ] && [ ! -s "$sys/Cinelle.ini" ] || e2e_fail "no empty Cinelle.ini beside the saver"
[ -f "$programs/Uninstall.exe" ] || e2e_fail "no uninstaller"
[ "$(reg_value "$uninst_key" DisplayName)" = "Cinelle $version" ] || e2e_fail "no entry in the list of installed programs"
[ "$(reg_value "$uninst_key" UninstallString)" = '"C:\Program Files\Cinelle\Uninstall.exe"' ] ||
  e2e_fail "UninstallString is '$(reg_value "$uninst_key" UninstallString)'"
! reg_key_exists 'HKLM\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Cinelle' ||
  e2e_fail "the uninstall entry went to the 32-bit registry view"
expect_saver "$other_saver" "installed without /SETSAVER"

# The Users group (by SID) gets modify rights on the settings file. Wine's icacls is a stub that only
# reports its arguments; with a real one the file's rights are read back.
if grep -q 'dummy icacls' "$work/install.err"; then
  grep -qF '"C:\\windows\\system32\\Cinelle.ini" "/grant" "*S-1-5-32-545:M"' "$work/install.err" ||
    e2e_fail "icacls was not run on Cinelle.ini for S-1-5-32-545: $(cat "$work/install.err")"
  echo "icacls: Wine's stub was called with the settings file and *S-1-5-32-545:M (Wine applies no rights)"
else
  rights=$(wine icacls 'C:\windows\system32\Cinelle.ini' 2>/dev/null | tr -d '\r')
  grep -Eq '(S-1-5-32-545|BUILTIN\\Users):.*\(M\)' <<<"$rights" || e2e_fail "Users cannot modify Cinelle.ini: $rights"
fi

# 2. Installed again, now asked to choose Cinelle: the settings written since are kept.
printf '[UserName=taro]\r\nMutePlay=1\r\n' >"$sys/Cinelle.ini"
run_setup /S /SETSAVER
expect_saver 'C:\windows\system32\Cinelle.scr' "installed with /SETSAVER"
[ "$(cat "$sys/Cinelle.ini")" = "$(printf '[UserName=taro]\r\nMutePlay=1\r\n')" ] || e2e_fail "reinstalling changed Cinelle.ini"

# 3. Uninstalled: the replaced saver comes back, the settings file stays, nothing else is left.
run_uninstaller /S
expect_saver "$other_saver" "uninstalled"
! reg_key_exists "$uninst_key" || e2e_fail "the uninstall entry is left"
[ -f "$sys/Cinelle.ini" ] || e2e_fail "the uninstaller removed Cinelle.ini without being asked"
diff <({ echo "$before"; echo ./windows/system32/Cinelle.ini; } | LC_ALL=C sort) <(drive_c_listing) ||
  e2e_fail "uninstalling did not take away exactly what installing added"
echo "install, reinstall with /SETSAVER, uninstall: ok"

# 4. No saver chosen before: uninstalling leaves none chosen. /REMOVESETTINGS removes the settings file.
set_saver ''
run_setup /S /SETSAVER
expect_saver 'C:\windows\system32\Cinelle.scr' "installed with /SETSAVER over no saver"
run_uninstaller /S /REMOVESETTINGS
expect_saver '' "uninstalled after /SETSAVER over no saver"
diff <(echo "$before") <(drive_c_listing) || e2e_fail "uninstalling with /REMOVESETTINGS left files behind"
echo "uninstall /REMOVESETTINGS: ok"

# 5. A saver the user chose after installing stays chosen.
set_saver "$other_saver"
run_setup /S /SETSAVER
set_saver 'C:\windows\system32\mine.scr'
run_uninstaller /S
expect_saver 'C:\windows\system32\mine.scr' "uninstalled after the user chose another saver"
echo "the user's later choice survives uninstalling: ok"
