#!/usr/bin/env bash
# Every entry of both lists hangs (named pipes named like an AVI, an MPEG and a bitmap, held open by a writer that
# never writes): the window covers the screen in its colour, and a key, a left button and a 5-pixel move of the
# pointer each end the saver at once. Five runs of each.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/never_waits.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; nw_release; rm -rf "$dir"' EXIT

mkfifo "$dir/one.mpg" "$dir/two.mpg" "$dir/back.bmp"
nw_hold "$dir/one.mpg"; nw_hold "$dir/two.mpg"; nw_hold "$dir/back.bmp"
w=$(saver_winpath "$dir")
saver_ini "$dir" "MovieFiles=$w\\one.mpg,$w\\two.mpg" "ImageFiles=$w\\back.bmp" "UseImage=1" "Color=clWhite"

for run in $(seq 1 15); do
  input=${NW_INPUTS[(run - 1) % 3]}
  saver_start "$dir"
  e2e_poll 30 nw_held "$dir/one.mpg" || e2e_fail "run $run: the first movie was never being opened"
  e2e_poll 30 nw_held "$dir/back.bmp" || e2e_fail "run $run: the picture was never being read"
  [ "$(saver_centre)" = W ] || e2e_fail "run $run: the window does not show its colour ($(saver_centre))"
  nw_input_to_gone "$input"
done
nw_judge_inputs "every entry of both lists hanging"
echo "PASS"
