#!/usr/bin/env bash
# The pointer may wander 4 pixels in each direction while the saver runs; 5 pixels in either direction end it.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT
turns=$CINELLE_BINARY_DIR/e2e-driver/loop_turns.exe
[ -f "$turns" ] || e2e_fail "no $turns (build the target loop_turns)"

saver_movie "$dir/red.avi" red 5
saver_ini "$dir" "MovieFiles=$(saver_winpath "$dir")\\red.avi"

# stays <what>: the saver's loop comes round many times, its movement poll with it, and the saver is still there
# with its window on the screen (a saver that is closing has hidden it).
stays() {
  local rc=0
  wine "$turns" >"$dir/turns.log" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] && saver_alive || e2e_fail "$1 ended the saver ($(cat "$dir/turns.log"))"
}

for move in "517 384" "512 389" "507 384" "512 379"; do
  saver_start "$dir"
  xdotool mousemove 516 388
  stays "a movement of 4 pixels"
  xdotool mousemove 512 384
  stays "moving back"
  # shellcheck disable=SC2086
  xdotool mousemove $move
  e2e_poll 30 saver_gone || e2e_fail "a movement to $move did not end the saver"
  saver_ended_clean
  echo "4 pixels: running; to $move: ended"
done
echo "PASS"
