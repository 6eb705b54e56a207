#!/usr/bin/env bash
# Under a Japanese locale (ANSI code page 932) the saver plays a movie whose path holds Japanese characters and
# a blank, one of them a Shift-JIS character whose second byte is a backslash, and writes that path back
# byte for byte when it closes.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
export LANG=ja_JP.UTF-8
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

folder="動画 ソース"
mkdir -p "$dir/$folder"
saver_movie "$dir/$folder/赤.avi" red 5
saver_movie "$dir/緑.avi" lime 5
w=$(saver_winpath "$dir")
movie="$w\\$folder\\赤.avi"
saver_ini "$dir" "MovieFiles=\"$movie\",$w\\緑.avi" "Color=clWhite"
iconv -f UTF-8 -t CP932 "$dir/Cinelle.ini" > "$dir/ini.sjis" && mv "$dir/ini.sjis" "$dir/Cinelle.ini"

saver_start "$dir"
seq=$(saver_watch 40 'RGR')
echo "colours seen: $seq"
[ "$seq" = RGR ] || e2e_fail "expected the red and green movies in turn; saw '$seq'"
saver_wait_colour R 20 || e2e_fail "red did not come back"
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
saver_ended_clean
prev=$(tr -d '\r' < "$dir/Cinelle.ini" | sed -n 's/^PrevMovie=//p' | iconv -f CP932 -t UTF-8)
echo "PrevMovie: $prev"
[ "$prev" = "$movie" ] || e2e_fail "PrevMovie is '$prev', not '$movie'"
echo "PASS"
