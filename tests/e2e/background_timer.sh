#!/usr/bin/env bash
# With pictures changed by the timer every 5 seconds, over a one-second movie that keeps starting again: the
# first picture (a red bitmap) stays while the movie repeats, the second (a blue JPEG) follows after about 5
# seconds, and "PrevImage" written at close names the picture on screen.
# shellcheck source=tests/e2e/background.bash
. "$(dirname "${BASH_SOURCE[0]}")/background.bash"

ffmpeg -v error -y -nostdin -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -c:v msvideo1 "$bg_dir/clip.avi"
bg_solid red.bmp 320 240 red
bg_solid blue.jpg 320 240 blue
bg_settings UseImage=1 "MovieFiles=$(bg_winpath clip.avi)" "ImageFiles=$(bg_winpath red.bmp),$(bg_winpath blue.jpg)" \
  ImageCenter=0 ImageArrange=0 ImageMagnify=1 ChangeTiming=0 TimerTiming=1 Timer=5
# Corners only: the movie plays in the middle.
corners() { echo "10,10=$1 1013,10=$1 10,757=$1 1013,757=$1"; }
bg_start
bg_expect 30 "$(corners FF0000)" 0 "the first picture"
first=$EPOCHREALTIME
bg_expect 20 "$(corners 0000FF)" 12 "the second picture"
changed=$EPOCHREALTIME
elapsed=$(awk -v a="$first" -v b="$changed" 'BEGIN { printf "%.1f", b - a }')
echo "the picture changed ${elapsed} s after the first was seen"
# The timer started before the window was shown, so a little less than 5 s can be seen; the movie ends every
# second and must not change the picture.
awk -v e="$elapsed" 'BEGIN { exit !(e >= 2.5 && e <= 9) }' || e2e_fail "changed after ${elapsed} s, not about 5 s"
bg_close

prev=$(bg_setting PrevImage)
[ "$prev" = "$(bg_winpath blue.jpg)" ] || e2e_fail "PrevImage is '$prev', the screen showed blue.jpg"
echo "ok: PrevImage=$prev"
[ "$(bg_setting PrevMovie)" = "$(bg_winpath clip.avi)" ] || e2e_fail "PrevMovie is '$(bg_setting PrevMovie)'"
