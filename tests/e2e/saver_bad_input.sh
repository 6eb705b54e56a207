#!/usr/bin/env bash
# Files that are no movie (empty, truncated, mislabelled, a folder), a path with blanks, a sound-only file and
# a movie deleted while the saver runs: each failing entry is dropped, nothing crashes or hangs, the saver goes
# on and still closes on a key.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

mkdir -p "$dir/with blank" "$dir/folder.avi"
saver_movie "$dir/with blank/red.avi" red 5
saver_movie "$dir/green.avi" lime 5
saver_movie "$dir/blue.avi" blue 5
saver_movie "$dir/yellow.avi" yellow 5
head -c 2000 "$dir/yellow.avi" > "$dir/truncated.avi"
: > "$dir/empty.avi"
printf 'not a movie at all\r\n' > "$dir/text.avi"
ffmpeg -v error -y -nostdin -f lavfi -i sine=frequency=440:duration=1 "$dir/sound.wav"
w=$(saver_winpath "$dir")
saver_ini "$dir" \
  "MovieFiles=$w\\empty.avi,$w\\truncated.avi,$w\\text.avi,$w\\folder.avi,\"$w\\with blank\\red.avi\",$w\\green.avi,$w\\blue.avi,$w\\sound.wav" \
  "Color=clWhite"

saver_start "$dir"
saver_wait_colour R 30 || e2e_fail "the movie in the folder with a blank never showed"
rm "$dir/green.avi"
seq=$(saver_watch 30 'RB')
echo "colours seen: $seq"
[ "$seq" = RB ] || e2e_fail "after the deleted movie expected blue; saw '$seq'"
saver_alive || e2e_fail "the saver ended by itself"

saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
wait "$SAVER_PID" && rc=0 || rc=$?
[ "$rc" -eq 0 ] || e2e_fail "the saver ended with exit code $rc"
echo "PASS"
