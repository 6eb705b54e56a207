#!/usr/bin/env bash
# Makes (setup) or removes (cleanup) a folder holding a copy of Cinelle.scr and its settings file, both beyond
# change: the file read-only, and file and folder immutable, which stands in for the access rights that Wine
# run as root does not enforce.
#   readonly_folder.sh setup <dir> <Cinelle.scr> <movie as a Windows path>
#   readonly_folder.sh cleanup <dir>
set -euo pipefail
dir=$2
chattr -i "$dir/Cinelle.ini" "$dir" 2>/dev/null || true
rm -rf "$dir"
[ "$1" = setup ] || exit 0
mkdir -p "$dir"
cp "$3" "$dir/Cinelle.scr"
printf '[UserName=%s]\r\nMovieFiles=%s\r\nPrevMovie=none.avi\r\n\r\n' "$(id -un)" "$4" > "$dir/Cinelle.ini"
chmod a-w "$dir/Cinelle.ini"
chattr +i "$dir/Cinelle.ini" "$dir"
