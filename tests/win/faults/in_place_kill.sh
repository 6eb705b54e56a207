#!/usr/bin/env bash
# The kill loop of a rewrite in place (InPlaceKill in interrupted_save_test.cpp), run under Wine as a user who is
# not root: root may create files in any folder, so only another user meets a folder that refuses them, as an
# ordinary user meets the system folder where the installer let them change the settings file alone.
#   in_place_kill.sh <win_faults_tests.exe> <work folder> <results xml>
# The user is made once for the machine; the work folder holds its home, its Wine prefix, and the folder of the
# settings file (root's, with the file the user's). A user that cannot be made fails the test.
set -euo pipefail
exe=$1
work=$(realpath -m "$2")
xml=$3
user=cinelle-tester

if ! id -u "$user" >/dev/null 2>&1; then
  # Another tree may be making it at the same moment: what counts is that it exists afterwards.
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" 2>/dev/null || true
fi
if ! id -u "$user" >/dev/null 2>&1; then
  echo "in_place_kill: the user $user could not be made" >&2
  exit 1
fi
if [ "$(id -u "$user")" = 0 ]; then
  echo "in_place_kill: $user is root" >&2
  exit 1
fi

mkdir -p "$work"
chmod 755 "$work"
install -d -o "$user" -m 700 "$work/home" "$work/wineprefix"
as_user() {
  runuser -u "$user" -- env -i PATH="$PATH" HOME="$work/home" WINEPREFIX="$work/wineprefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
}
trap 'as_user wineserver -k >/dev/null 2>&1 || true' EXIT
if [ ! -f "$work/wineprefix/.cinelle-ready" ]; then
  as_user wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
  as_user touch "$work/wineprefix/.cinelle-ready"
fi

rm -rf "$work/folder"
install -d -o root -m 755 "$work/folder"
install -o "$user" -m 644 /dev/null "$work/folder/Cinelle.ini"
if as_user touch "$work/folder/probe" 2>/dev/null; then
  echo "in_place_kill: $user may create files in $work/folder" >&2
  exit 1
fi

mkdir -p "$(dirname "$xml")"
install -o "$user" -m 644 /dev/null "$xml"
as_user env CINELLE_IN_PLACE_DIR="$work/folder" wine "$exe" --gtest_filter='InPlaceKill.*' \
  --gtest_output="xml:Z:$xml"
