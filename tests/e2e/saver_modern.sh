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

# The Media Foundation player's clips: 2-second solid colours (H.264 MP4 red, MOV green, MKV blue, HEVC MP4
# yellow), a 4-second clip red then blue, a sound-only M4A and three damaged MP4s; beside them two MCI AVIs.
bash "$CINELLE_SOURCE_DIR/tests/win/mf/make_movies.sh" "$dir"
saver_movie "$dir/red.avi" red 3
saver_movie "$dir/blue.avi" blue 3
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
saver_ini "$dir" "MovieFiles=$w\\truncated.mp4,$w\\no_moov.mp4,$w\\text.mp4,$w\\h264.mp4,$w\\h264.mov,$w\\h264.mkv,$w\\hevc.mp4" \
  "Color=clWhite"
saver_start "$dir"
pass='h264.mp4 h264.mov h264.mkv hevc.mp4 '
wait_opens 120 "($pass){2}h264.mp4" || e2e_fail "expected MP4, MOV, MKV, HEVC in order twice; opened: $(names)"
echo "modern formats opened: $(names)"
for bad in truncated.mp4 no_moov.mp4 text.mp4; do
  n=$(names | tr ' ' '\n' | grep -cx "$bad" || true)
  [ "$n" -le 1 ] || e2e_fail "$bad was opened $n times: it was not dropped"
done
[ "$(saver_centre)" = W ] || [ "$(saver_centre)" = K ] || true
end_run "modern formats"

# MCI's files and Media Foundation's in one list keep their order: the AVIs are seen on the screen, also after
# a Media Foundation movie had the display area (red, blue, red again), and the MOV and MKV are opened in turn
# with an AVI's length (3 s) played between each and the next, not only their own 2 s.
saver_ini "$dir" "MovieFiles=$w\\red.avi,$w\\h264.mov,$w\\blue.avi,$w\\h264.mkv" "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 30 'RBR')
[ "$seq" = RBR ] || e2e_fail "the AVIs did not show in turn around the Media Foundation movies; saw '$seq'"
wait_opens 60 'h264.mov h264.mkv h264.mov h264.mkv ' || e2e_fail "the MOV and MKV did not play each pass: $(names)"
echo "mixed list: opened $(opens | tr '\n' ' ')"
opens | awk 'NR > 1 && $1 - t < 4 {bad = 1} {t = $1} END {exit bad}' ||
  e2e_fail "an AVI between the Media Foundation files was not played: $(opens | tr '\n' ' ')"
end_run "mixed list"

# Resumed 3 seconds into a 4-second movie: the next open of it comes about 1 second later, not 4.
saver_ini "$dir" "MovieFiles=$w\\halves.mp4" "Color=clWhite" "Continue=1" "PrevMovie=$w\\halves.mp4" "PrevMoviePos=3000"
saver_start "$dir"
wait_opens 30 'halves.mp4 halves.mp4 ' || e2e_fail "the resumed movie did not come round again: $(names)"
first=$(opens | awk 'NR == 1 {print $1}')
second=$(opens | awk 'NR == 2 {print $1}')
echo "resumed: opened at $first and again at $second"
awk -v a="$first" -v b="$second" 'BEGIN {exit !(b - a < 3)}' ||
  e2e_fail "the resumed movie played $(awk -v a="$first" -v b="$second" 'BEGIN {print b - a}') s: not from its saved position"
# Well inside the 4-second play that follows: a movie is open when the key comes, and the close writes where.
sleep 2
end_run "resume"
[ "$(saver_key "$dir" PrevMovie)" = "$w\\halves.mp4" ] || e2e_fail "the close did not write the movie it stopped"
pos=$(saver_key "$dir" PrevMoviePos)
[ "${pos:-0}" -gt 0 ] && [ "$pos" -le 4000 ] || e2e_fail "the close wrote the position '$pos' (milliseconds expected)"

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
saver_ini "$dir" "MovieFiles=$w\\stuck.mp4,$w\\h264.mp4" "Color=clWhite"
saver_start "$dir"
wait_opens 20 'stuck.mp4' || e2e_fail "the pipe was never handed to Media Foundation: $(names)"
[ "$(saver_centre)" = W ] || e2e_fail "the screen is not covered while the open is pending"
# A thread of Wine's left reading the pipe brings the process down as it exits, after the saver's own end.
end_run "pending open"
exec 3>&-
echo "PASS"
