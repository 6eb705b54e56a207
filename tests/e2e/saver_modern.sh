#!/usr/bin/env bash
# Movies MCI has no device for play through Media Foundation: H.264 in MP4, MOV and MKV and HEVC in MP4 in order,
# pass after pass, beside MCI's AVI and MPEG in one list; an MP4 resumed where the last run stopped; a sound-only
# M4A with no picture; damaged MP4s dropped without a hang; a key ends the saver while an open is pending.
# Media Foundation shows pictures under Wine only with Direct3D's default renderer: a prefix of its own.
export CINELLE_D3D_RENDERER=default
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

ff() { ffmpeg -v error -y -nostdin "$@"; }
# clip <file> <colour> <seconds> <video codec options...>: one colour at 64x48 with a tone.
clip() {
  local file=$1 colour=$2 seconds=$3
  shift 3
  ff -f lavfi -i "color=c=$colour:size=64x48:rate=25:duration=$seconds" -f lavfi -i "sine=frequency=440:duration=$seconds" \
    "$@" -pix_fmt yuv420p -g 5 -c:a aac -shortest "$file"
}
clip "$dir/red.mp4" red 3 -c:v libx264
clip "$dir/green.mov" lime 3 -c:v libx264
clip "$dir/blue.mkv" blue 3 -c:v libx264
clip "$dir/yellow.mp4" yellow 3 -c:v libx265 -x265-params log-level=error -tag:v hvc1
saver_movie "$dir/red.avi" red 3
ff -f lavfi -i "color=c=yellow:size=64x48:rate=25:duration=3" -c:v mpeg1video -f mpeg "$dir/yellow.mpg"
# Red for 3 seconds, then blue for 3.
ff -f lavfi -i "color=c=red:size=64x48:rate=25:duration=3[a];color=c=blue:size=64x48:rate=25:duration=3[b];[a][b]concat=n=2:v=1" \
  -c:v libx264 -pix_fmt yuv420p -g 5 "$dir/halves.mp4"
ff -f lavfi -i sine=frequency=440:duration=3 -c:a aac "$dir/sound.m4a"
head -c "$(($(stat -c %s "$dir/red.mp4") / 3))" "$dir/red.mp4" > "$dir/truncated.mp4"
python3 - "$dir/red.mp4" "$dir/no_moov.mp4" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
out, i = b'', 0
while i + 8 <= len(data):
    size, kind = struct.unpack('>I4s', data[i:i + 8])
    if size < 8:
        break
    if kind != b'moov':
        out += data[i:i + size]
    i += size
open(sys.argv[2], 'wb').write(out)
PY
printf 'not a movie at all\r\n' > "$dir/text.mp4"
w=$(saver_winpath "$dir")

end_run() {  # end_run <what>: a key ends the saver at once and the process ends cleanly
  local start=$SECONDS
  saver_key_press space
  e2e_poll 5 saver_gone || e2e_fail "$1: a key did not end the saver"
  wait "$SAVER_PID" && rc=0 || rc=$?
  [ "$rc" -eq 0 ] || e2e_fail "$1: the saver ended with exit code $rc"
  [ $((SECONDS - start)) -le 2 ] || e2e_fail "$1: the saver took $((SECONDS - start)) s to end"
}

# The damaged files come first: each is dropped, then the four play in order, twice over.
saver_ini "$dir" "MovieFiles=$w\\truncated.mp4,$w\\no_moov.mp4,$w\\text.mp4,$w\\red.mp4,$w\\green.mov,$w\\blue.mkv,$w\\yellow.mp4" \
  "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 90 'RGBYRGBY')
echo "modern formats: $seq"
[[ $seq == *RGBYRGBY* ]] || e2e_fail "expected MP4, MOV, MKV, HEVC in order twice; saw '$seq'"
end_run "modern formats"

# MCI's files and Media Foundation's in one list keep their order. The MPEG shows its picture only with the
# other renderer, so it may pass unseen here; it must not change the order of the others.
saver_ini "$dir" "MovieFiles=$w\\red.avi,$w\\green.mov,$w\\yellow.mpg,$w\\blue.mkv" "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 60 'RGY?BRG')
echo "mixed list: $seq"
[[ $seq =~ RGY?BRG ]] || e2e_fail "expected AVI, MOV, (MPEG), MKV in order; saw '$seq'"
end_run "mixed list"

# Resumed 4 seconds into a movie that turns from red to blue at 3: its first colour is blue.
saver_ini "$dir" "MovieFiles=$w\\halves.mp4" "Color=clWhite" "Continue=1" "PrevMovie=$w\\halves.mp4" "PrevMoviePos=4000"
saver_start "$dir"
seq=$(saver_watch 20 '^.')
echo "resumed: $seq"
[ "${seq:0:1}" = B ] || e2e_fail "the resumed movie began with '${seq:0:1}', not past its saved position"
end_run "resume"

# Sound only: the display area stays hidden (the background shows at the centre) while it plays.
saver_ini "$dir" "MovieFiles=$w\\sound.m4a" "Color=clWhite"
saver_start "$dir"
for _ in $(seq 1 30); do
  c=$(saver_centre)
  [ "$c" = W ] || e2e_fail "a sound-only file showed '$c' at the centre"
  sleep 0.2
done
saver_alive || e2e_fail "the saver ended while the sound played"
end_run "sound only"

# An open that never completes (a named pipe where an MP4 should be) leaves the screen covered and the keys
# working.
# Held open for writing by this script, so that a reader waits for data that never comes.
mkfifo "$dir/stuck.mp4"
exec 3<>"$dir/stuck.mp4"
saver_ini "$dir" "MovieFiles=$w\\stuck.mp4,$w\\red.mp4" "Color=clWhite"
saver_start "$dir"
sleep 2
[ "$(saver_centre)" = W ] || e2e_fail "the screen is not covered while the open is pending"
end_run "pending open"
exec 3>&-
echo "PASS"
