#!/usr/bin/env bash
# The sound device goes away while a movie with sound plays (the sound server's sink unloaded): the picture goes
# on changing, and the next movie follows. Media Foundation's movie first, then MCI's.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/sound.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; sound_stop; rm -rf "$dir"' EXIT
sound_start

# Red for 4 s, then blue for 3 s, with a tone throughout; then a green AVI.
ffmpeg -v error -y -nostdin -f lavfi \
  -i "color=c=red:size=160x120:rate=25:duration=4[a];color=c=blue:size=160x120:rate=25:duration=3[b];[a][b]concat=n=2:v=1" \
  -f lavfi -i "sine=frequency=440:duration=7" -c:v libx264 -pix_fmt yuv420p -g 5 -c:a aac -shortest "$dir/halves.mp4"
saver_movie "$dir/green.avi" lime 3
w=$(saver_winpath "$dir")
saver_ini "$dir" "MovieFiles=$w\\halves.mp4,$w\\green.avi" "Color=clWhite"

saver_start "$dir"
saver_wait_colour R 30 || e2e_fail "the movie's red half did not show"
audible=$(sound_rms 2)
[ "$audible" -ge 1000 ] || e2e_fail "the movie was not heard before the device went (RMS $audible)"
sound_unplug
seq=$(saver_watch 30 'BG')
echo "sound device removed at the red half: colours seen after it $seq"
[[ $seq =~ BG ]] || e2e_fail "after the device went, expected the blue half and then the next movie; saw '$seq'"
saver_alive || e2e_fail "the saver ended by itself"
saver_key_press space
e2e_poll 30 saver_gone || e2e_fail "a key did not end the saver"
saver_ended_clean
echo "PASS"
