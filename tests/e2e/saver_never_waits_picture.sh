#!/usr/bin/env bash
# A background picture that never arrives (a named pipe named like a bitmap, held open by a writer that never
# writes): the window shows its colour and the movie plays meanwhile, and a key, a left button or a 5-pixel move
# ends the saver at once. Six runs, two of each.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/never_waits.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; nw_release; rm -rf "$dir"' EXIT

saver_movie "$dir/red.avi" red 30
mkfifo "$dir/asleep.bmp"
nw_hold "$dir/asleep.bmp"
w=$(saver_winpath "$dir")
saver_ini "$dir" "MovieFiles=$w\\red.avi" "ImageFiles=$w\\asleep.bmp" "UseImage=1" "Color=clWhite"

for run in 1 2 3 4 5 6; do
  input=${NW_INPUTS[(run - 1) % 3]}
  saver_start "$dir"
  e2e_poll 30 nw_held "$dir/asleep.bmp" || e2e_fail "run $run: the picture was never being read"
  saver_wait_colour R 30 || e2e_fail "run $run: the movie did not play while the picture was being read"
  nw_input_to_gone "$input"
done
nw_judge_inputs "a picture that never arrives"
echo "PASS"
