#!/usr/bin/env bash
# 200,000 missing entries in each list: the window covers the screen, a key, a left button or a 5-pixel move
# ends the saver at once while the lists are still being looked through, and left alone the good movie after them
# plays. Three runs, one of each.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/never_waits.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

saver_movie "$dir/red.avi" red 30
w=$(saver_winpath "$dir")
missing_movies=$(seq 1 200000 | sed "s|.*|$w\\\\gone&.avi|" | paste -sd,)
missing_pictures=$(seq 1 200000 | sed "s|.*|$w\\\\gone&.bmp|" | paste -sd,)
saver_ini "$dir" "MovieFiles=$missing_movies,$w\\red.avi" "ImageFiles=$missing_pictures" "UseImage=1" \
  "Color=clWhite"

for input in "${NW_INPUTS[@]}"; do
  saver_start "$dir"
  nw_input_to_gone "$input"
done
nw_judge_inputs "200,000 missing entries"

saver_start "$dir"
started=$SECONDS
saver_wait_colour R 300 || e2e_fail "the good movie after the missing ones did not play"
echo "the good movie played $((SECONDS - started)) s after the window"
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
echo "PASS"
