#!/usr/bin/env bash
# Each movie shows its own picture from its start, also when its only key frame is the first one: the two-second
# clips here have a single key frame and the rest are differences, so a player that begins decoding at the
# start position would show black or the previous movie's picture for the whole clip.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

saver_movie "$dir/red.avi" red 2
saver_movie "$dir/green.avi" lime 4
saver_movie "$dir/blue.avi" blue 2
for f in red blue; do
  keys=$(ffprobe -v error -select_streams v -show_entries packet=flags -of csv=p=0 "$dir/$f.avi" | grep -c K)
  [ "$keys" -eq 1 ] || e2e_fail "the $f clip has $keys key frames; the test needs exactly one"
done
w=$(saver_winpath "$dir")
saver_ini "$dir" "MovieFiles=$w\\red.avi,$w\\green.avi,$w\\blue.avi" "Color=clWhite"

saver_start "$dir"
seq=$(saver_watch 60 'RGBRG')
echo "colours seen: $seq"
[ "$seq" = RGBRG ] || e2e_fail "expected red, green, blue, red, green; saw '$seq'"
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
saver_ended_clean
echo "PASS"
