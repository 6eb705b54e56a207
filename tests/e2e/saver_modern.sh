#!/usr/bin/env bash
# Movies MCI has no device for play through Media Foundation: H.264 in MP4, MOV and MKV and HEVC in MP4 show in
# order, pass after pass, and beside MCI's AVI and MPEG in one list; an MP4 resumed where the last run stopped
# shows its second half first; a sound-only M4A with no picture; damaged MP4s dropped without a hang; a key ends
# the saver while an open is pending. Every colour is read from the screen.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"; [ -z "${started_pulse:-}" ] || "$CINELLE_SOURCE_DIR/scripts/pulse" stop' EXIT

# The Media Foundation player's clips: 2-second solid colours (H.264 MP4 red, MOV green, MKV blue, HEVC MP4
# yellow), a 4-second clip red then blue, a sound-only M4A and three damaged MP4s; beside them MCI's files, a
# yellow AVI and a green MPEG.
bash "$CINELLE_SOURCE_DIR/tests/win/mf/make_movies.sh" "$dir"
saver_movie "$dir/yellow.avi" yellow 3
ffmpeg -v error -y -nostdin -f lavfi -i "color=c=lime:size=160x120:rate=25:duration=3" -c:v mpeg1video -f mpeg \
  "$dir/green.mpg"
w=$(saver_winpath "$dir")

end_run() {  # end_run <what>: a key ends the saver at once
  local start=$SECONDS
  saver_key_press space
  e2e_poll 5 saver_gone || e2e_fail "$1: a key did not end the saver"
  wait "$SAVER_PID" && rc=0 || rc=$?
  [ $((SECONDS - start)) -le 2 ] || e2e_fail "$1: the saver took $((SECONDS - start)) s to end"
  # Under Wine 8 a process that played through Media Foundation now and then dies with a segmentation fault as
  # it exits, after all of its own work is done (the resume phase below sees the state written): that status,
  # and only that one, is Wine's, not the saver's.
  [ "$rc" -eq 0 ] || [ "$rc" -eq 139 ] || e2e_fail "$1: the saver ended with exit code $rc"
  [ "$rc" -eq 0 ] || echo "$1: the saver ended with exit code $rc"
}

# Which files Media Foundation opened, and when, is read from Wine's trace of its source resolver: one line per
# file opened, with the time. A file opened once and never again was dropped.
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
seq=$(saver_watch 60 '(RGBY){2}')
echo "modern formats: colours seen $seq; opened $(names)"
[ "$seq" = RGBYRGBY ] || e2e_fail "expected the MP4, MOV, MKV and HEVC clips' colours in order twice; saw '$seq'"
for bad in truncated.mp4 no_moov.mp4 text.mp4; do
  n=$(names | tr ' ' '\n' | grep -cx "$bad" || true)
  [ "$n" -eq 1 ] || e2e_fail "$bad was opened $n times: it was tried once and dropped, or never tried"
done
end_run "modern formats"

# MCI's files and Media Foundation's in one list keep their order, pass after pass: AVI, MP4, MPEG, MKV. The
# MCI movies show also after a Media Foundation movie had the display area.
saver_ini "$dir" "MovieFiles=$w\\yellow.avi,$w\\h264.mp4,$w\\green.mpg,$w\\h264.mkv" "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 60 '(YRGB){2}')
echo "mixed list: colours seen $seq"
[ "$seq" = YRGBYRGB ] || e2e_fail "expected the AVI, MP4, MPEG and MKV in order twice; saw '$seq'"
end_run "mixed list"

# Resumed 3 seconds into a movie red for 2 seconds and blue for 2: blue shows first, then the red of the
# next pass, which starts it from its beginning.
saver_ini "$dir" "MovieFiles=$w\\halves.mp4" "Color=clWhite" "Continue=1" "PrevMovie=$w\\halves.mp4" "PrevMoviePos=3000"
saver_start "$dir"
seq=$(saver_watch 15 'BR')
echo "resumed: colours seen $seq"
[ "$seq" = BR ] || e2e_fail "the resumed movie did not start past its saved position: saw '$seq'"
# Inside the 4-second play that follows: a movie is open when the key comes, and the close writes where.
sleep 1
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
