#!/usr/bin/env bash
# "Mute play" silences the saver's movies, also those Media Foundation plays: an MP4 (H.264 and AAC) with a
# 440 Hz tone is silent at the sound server's output while the saver runs with MutePlay=1, audible without it,
# and audible in a preview with it (the preview never mutes); a sound-only M4A is silent with it too. What a user
# would hear is read from the server.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/sound.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; sound_stop; rm -rf "$dir"' EXIT
sound_start

host=$CINELLE_BINARY_DIR/e2e-driver/preview_process_host.exe
[ -f "$host" ] || e2e_fail "no $host (build the target preview_process_host)"

ffmpeg -v error -y -nostdin -f lavfi -i "color=c=blue:size=160x120:rate=25:duration=60" \
  -f lavfi -i "sine=frequency=440:duration=60" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$dir/tone.mp4"
ffmpeg -v error -y -nostdin -f lavfi -i "sine=frequency=440:duration=60" -c:a aac "$dir/tone.m4a"
movie="MovieFiles=$(saver_winpath "$dir")\\tone.mp4"

# A tone at full loudness measures about 2900; silence 0. What lies between is another worktree's or nothing.
audible() { [ "$1" -ge 1000 ]; }
silent() { [ "$1" -le 50 ]; }

# saver_rms <settings...>: the loudness while the saver plays the tone, into LOUDNESS.
saver_rms() {
  saver_ini "$dir" "$movie" "Color=clWhite" "$@"
  saver_start "$dir"
  saver_wait_colour B 30 || e2e_fail "the tone movie's picture did not show"
  LOUDNESS=$(sound_rms 3)
  saver_key_press space
  e2e_poll 30 saver_gone || e2e_fail "a key did not end the saver"
  saver_ended_clean
}

saver_rms "MutePlay=1"
muted=$LOUDNESS
saver_rms "MutePlay=0"
plain=$LOUDNESS

# Sound only: it plays for its length with nothing to show, silent with MutePlay. Its sound would start within
# the first of the three seconds measured.
saver_ini "$dir" "MovieFiles=$(saver_winpath "$dir")\\tone.m4a" "MutePlay=1" "Color=clWhite"
saver_start "$dir"
sound_only=$(sound_rms 3)
saver_key_press space
e2e_poll 30 saver_gone || e2e_fail "a key did not end the saver"
saver_ended_clean

# The preview, hosted by a window of a process of ours, with MutePlay on.
saver_ini "$dir" "$movie" "MutePlay=1"
out=$dir/preview.out
rm -f "$dir/stop"
wine "$host" "$(saver_winpath "$dir")\\Cinelle.scr" "$(saver_winpath "$dir")\\stop" >"$out" 2>&1 &
host_pid=$!
e2e_poll 60 grep -qs shown "$out" || e2e_fail "no preview in the host: $(cat "$out")"
# The sound starts with the play, a moment after the window.
preview=0
for try in 1 2 3 4 5; do
  preview=$(sound_rms 2)
  audible "$preview" && break
done
touch "$dir/stop"
wait "$host_pid" || e2e_fail "the preview's host failed: $(cat "$out")"
code=$(tr -d '\r' <"$out" | tail -1)

echo "RMS of the tone: saver with MutePlay $muted, without $plain, preview with MutePlay $preview;" \
  "sound only with MutePlay $sound_only"
silent "$muted" || e2e_fail "the saver with MutePlay=1 was heard (RMS $muted)"
silent "$sound_only" || e2e_fail "the sound-only movie with MutePlay=1 was heard (RMS $sound_only)"
audible "$plain" || e2e_fail "the saver without MutePlay was not heard (RMS $plain)"
audible "$preview" || e2e_fail "the preview with MutePlay=1 was not heard (RMS $preview)"
[ "$code" = 0 ] || e2e_fail "the preview ended with exit code $code"
echo "PASS"
