#!/usr/bin/env bash
# A movie that played in the first round and stops answering in the second (its file replaced by a named pipe
# held open by a writer that never writes, as a share that went to sleep would behave): the saver tries it in its
# helper, and a key, a left button or a 5-pixel move ends the saver at once while the helper waits for it. Six
# runs, two of each.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/never_waits.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; nw_release; rm -rf "$dir"' EXIT
# After the whole suite had run in this prefix, the green movie of this run did not follow, twice in a row, and
# did again with a new Wine server: what the runs before leave in the server is not this test's to inherit.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

# An MPEG: its device's read of a named pipe waits for ever, where the AVI device gives up at once.
ffmpeg -v error -y -nostdin -f lavfi -i "color=c=red:size=160x120:rate=25:duration=2" -c:v mpeg1video -f mpeg \
  "$dir/red-source.mpg"
# Long enough that a sampler on a loaded machine cannot miss it between two looks.
saver_movie "$dir/green.avi" green 5
w=$(saver_winpath "$dir")
saver_ini "$dir" "MovieFiles=$w\\red.mpg,$w\\green.avi" "Color=clWhite"

for run in 1 2 3 4 5 6; do
  input=${NW_INPUTS[(run - 1) % 3]}
  nw_release
  rm -f "$dir/red.mpg"
  cp "$dir/red-source.mpg" "$dir/red.mpg"
  saver_start "$dir"
  saver_wait_colour R 30 || e2e_fail "run $run: the red movie did not play in the first round"
  saver_wait_colour G 30 || e2e_fail "run $run: the green movie did not follow"
  # Round one of red is over: its file goes to sleep.
  rm -f "$dir/red.mpg"
  mkfifo "$dir/red.mpg"
  nw_hold "$dir/red.mpg"
  e2e_poll 30 nw_held "$dir/red.mpg" || e2e_fail "run $run: the second round never began to open the red movie"
  nw_input_to_gone "$input"
done
nw_judge_inputs "a movie that hangs from its second round on"
echo "PASS"
