#!/usr/bin/env bash
# The pointer may wander 4 pixels in each direction while the saver runs; 5 pixels in either direction end it.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

saver_movie "$dir/red.avi" red 5
saver_ini "$dir" "MovieFiles=$(saver_winpath "$dir")\\red.avi"

for move in "517 384" "512 389" "507 384" "512 379"; do
  saver_start "$dir"
  xdotool mousemove 516 388
  # The poll runs every few milliseconds: two seconds without an end is a saver that stays.
  ! e2e_poll 2 saver_gone || e2e_fail "a movement of 4 pixels ended the saver"
  xdotool mousemove 512 384
  ! e2e_poll 1 saver_gone || e2e_fail "moving back ended the saver"
  # shellcheck disable=SC2086
  xdotool mousemove $move
  e2e_poll 10 saver_gone || e2e_fail "a movement to $move did not end the saver"
  saver_ended_clean
  echo "4 pixels: running; to $move: ended"
done
echo "PASS"
