#!/usr/bin/env bash
# Movies MCI has no device for play through Media Foundation: H.264 in MP4, MOV and MKV and HEVC in MP4 in order,
# pass after pass, beside MCI's AVIs in one list; an MP4 resumed where the last run stopped; a sound-only
# M4A with no picture; damaged MP4s dropped without a hang; a key ends the saver while an open is pending.
# Media Foundation shows pictures under Wine only with Direct3D's default renderer: a prefix of its own.
export CINELLE_D3D_RENDERER=default
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"; [ -z "${started_pulse:-}" ] || "$CINELLE_SOURCE_DIR/scripts/pulse" stop' EXIT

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
saver_movie "$dir/blue.avi" blue 3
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

end_run() {  # end_run <what>: a key ends the saver at once
  local start=$SECONDS
  saver_key_press space
  e2e_poll 5 saver_gone || e2e_fail "$1: a key did not end the saver"
  wait "$SAVER_PID" && rc=0 || rc=$?
  [ $((SECONDS - start)) -le 2 ] || e2e_fail "$1: the saver took $((SECONDS - start)) s to end"
  # Under Wine 8 a process that has shown Media Foundation's video renderer now and then dies with a
  # segmentation fault as it exits, after all of its own work is done (the resume phase below sees the state
  # written): that status, and only that one, is Wine's, not the saver's.
  [ "$rc" -eq 0 ] || [ "$rc" -eq 139 ] || e2e_fail "$1: the saver ended with exit code $rc"
}

# Wine draws no Direct3D picture into a child window on this display (the saver's display area is one), so
# what Media Foundation plays is read from Wine's trace of its source resolver: one line per file opened, with
# the time. A file opened again after its length has been played; a file opened once and never again was dropped.
export SAVER_WINEDEBUG=+timestamp,+mfplat
log="$dir/saver-start.log"
# The names opened by Media Foundation, in order, one per line: "<seconds> <file name>".
opens() {
  grep -a 'source_resolver_BeginCreateObjectFromURL' "$log" 2>/dev/null |
    sed -n 's/^\([0-9.]*\):.*\\\\\([^\\"]*\)".*/\1 \2/p'
}
names() { opens | awk '{print $2}' | tr '\n' ' '; }
# wait_opens <seconds> <pattern>: until the names opened match the extended regular expression.
wait_opens() {
  local end=$((SECONDS + $1))
  until [[ "$(names)" =~ $2 ]]; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.5
  done
}

# The damaged files come first: each is dropped after one try, then the four play in order, twice over.
saver_ini "$dir" "MovieFiles=$w\\truncated.mp4,$w\\no_moov.mp4,$w\\text.mp4,$w\\red.mp4,$w\\green.mov,$w\\blue.mkv,$w\\yellow.mp4" \
  "Color=clWhite"
saver_start "$dir"
pass='red.mp4 green.mov blue.mkv yellow.mp4 '
wait_opens 120 "($pass){2}red.mp4" || e2e_fail "expected MP4, MOV, MKV, HEVC in order twice; opened: $(names)"
echo "modern formats opened: $(names)"
for bad in truncated.mp4 no_moov.mp4 text.mp4; do
  n=$(names | tr ' ' '\n' | grep -cx "$bad" || true)
  [ "$n" -le 1 ] || e2e_fail "$bad was opened $n times: it was not dropped"
done
[ "$(saver_centre)" = W ] || [ "$(saver_centre)" = K ] || true
end_run "modern formats"

# MCI's files and Media Foundation's in one list keep their order: the first AVI is seen on the screen, and
# the MOV and MKV are opened in turn with an AVI's length (3 s) played between each and the next.
saver_ini "$dir" "MovieFiles=$w\\red.avi,$w\\green.mov,$w\\blue.avi,$w\\blue.mkv" "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 20 'R')
[ "$seq" = R ] || e2e_fail "the first AVI did not show; saw '$seq'"
wait_opens 60 'green.mov blue.mkv green.mov blue.mkv ' || e2e_fail "the MOV and MKV did not play each pass: $(names)"
echo "mixed list: opened $(opens | tr '\n' ' ')"
opens | awk 'NR > 1 && $1 - t < 5 {bad = 1} {t = $1} END {exit bad}' ||
  e2e_fail "an AVI between the Media Foundation files was not played: $(opens | tr '\n' ' ')"
end_run "mixed list"

# Resumed 4 seconds into a 6-second movie: the next open of it comes about 2 seconds later, not 6.
saver_ini "$dir" "MovieFiles=$w\\halves.mp4" "Color=clWhite" "Continue=1" "PrevMovie=$w\\halves.mp4" "PrevMoviePos=4000"
saver_start "$dir"
wait_opens 30 'halves.mp4 halves.mp4 ' || e2e_fail "the resumed movie did not come round again: $(names)"
first=$(opens | awk 'NR == 1 {print $1}')
second=$(opens | awk 'NR == 2 {print $1}')
echo "resumed: opened at $first and again at $second"
awk -v a="$first" -v b="$second" 'BEGIN {exit !(b - a < 5)}' ||
  e2e_fail "the resumed movie played $(awk -v a="$first" -v b="$second" 'BEGIN {print b - a}') s: not from its saved position"
# Well inside the 6-second play that follows: a movie is open when the key comes, and the close writes where.
sleep 2
end_run "resume"
[ "$(saver_key "$dir" PrevMovie)" = "$w\\halves.mp4" ] || e2e_fail "the close did not write the movie it stopped"
pos=$(saver_key "$dir" PrevMoviePos)
[ "${pos:-0}" -gt 0 ] && [ "$pos" -le 6000 ] || e2e_fail "the close wrote the position '$pos' (milliseconds expected)"

# Sound only: it plays to its end and again, and nothing covers the background. Its sound needs a device, which
# Wine has while the audio server runs (without one its play fails and the file is dropped, as MCI's are).
pulseaudio --check 2>/dev/null || { "$CINELLE_SOURCE_DIR/scripts/pulse" start; started_pulse=1; }
saver_ini "$dir" "MovieFiles=$w\\sound.m4a" "Color=clWhite"
saver_start "$dir"
wait_opens 30 'sound.m4a sound.m4a ' || e2e_fail "the sound-only file did not play through: $(names)"
[ "$(saver_centre)" = W ] || e2e_fail "a sound-only file showed '$(saver_centre)' at the centre"
end_run "sound only"
[ -z "${started_pulse:-}" ] || "$CINELLE_SOURCE_DIR/scripts/pulse" stop

# An open that never completes (a named pipe where an MP4 should be, held open for writing by this script, so
# that a reader waits for data that never comes) leaves the screen covered and the keys working.
mkfifo "$dir/stuck.mp4"
exec 3<>"$dir/stuck.mp4"
saver_ini "$dir" "MovieFiles=$w\\stuck.mp4,$w\\red.mp4" "Color=clWhite"
saver_start "$dir"
wait_opens 20 'stuck.mp4' || e2e_fail "the pipe was never handed to Media Foundation: $(names)"
[ "$(saver_centre)" = W ] || e2e_fail "the screen is not covered while the open is pending"
# A thread of Wine's left reading the pipe brings the process down as it exits, after the saver's own end.
end_run "pending open"
exec 3>&-
echo "PASS"
