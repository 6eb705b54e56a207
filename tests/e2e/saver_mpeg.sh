#!/usr/bin/env bash
# MPEG movies show their pictures inside the display area, in order and again after the last: the device
# draws them in a window of its own that it makes a child of the display while the display is still hidden.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

for c in red:red lime:green blue:blue; do
  ffmpeg -v error -y -nostdin -f lavfi -i "color=c=${c%%:*}:size=160x120:rate=25:duration=3" -c:v mpeg1video \
    -f mpeg "$dir/${c##*:}.mpg"
done
w=$(saver_winpath "$dir")
saver_ini "$dir" "MovieFiles=$w\\red.mpg,$w\\green.mpg,$w\\blue.mpg" "Color=clWhite"

saver_start "$dir"
seq=$(saver_watch 60 'RGBR')
echo "colours seen: $seq"
[ "$seq" = RGBR ] || e2e_fail "expected red, green, blue, then red again; saw '$seq'"
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
saver_ended_clean
echo "PASS"
