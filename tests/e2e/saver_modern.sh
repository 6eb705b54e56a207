#!/usr/bin/env bash
# Movies MCI has no device for play through Media Foundation: H.264 in MP4, MOV and MKV and HEVC in MP4 show in
# order, pass after pass, and beside MCI's AVI and MPEG in one list; an MP4 resumed where the last run stopped
# shows its second half first; a sound-only M4A with no picture, played through before it is opened again;
# damaged MP4s tried in the helper and dropped there, never opened by the saver itself; a 10-bit HEVC MP4 played
# or dropped, the next movie following; a key ends the saver while a trial is pending. An AVI and an MPEG alone
# load no Media Foundation, against an MP4 that does. Every colour is read from the screen, and every run ends
# with exit code 0.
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

end_run() {  # end_run <what>: a key ends the saver, and its process ends with exit code 0
  saver_key_press space
  e2e_poll 30 saver_gone || e2e_fail "$1: a key did not end the saver"
  wait "$SAVER_PID" && rc=0 || rc=$?
  [ "$rc" -eq 0 ] || e2e_fail "$1: the saver ended with exit code $rc"
}

# Which files Media Foundation opened, and when, is read from Wine's trace of its source resolver: one line per
# file opened, with the time. The saver's player resolves a file asynchronously and the helper's trial
# synchronously, so the two tell apart by the resolver's call. A file opened once and never again was dropped.
export SAVER_WINEDEBUG=+timestamp,+mfplat
log="$dir/saver-start.log"
# The names opened by Media Foundation in the saver, in order, one per line: "<seconds> <file name>".
resolved() {  # resolved <the resolver's call>
  grep -a "source_resolver_$1 " "$log" 2>/dev/null | sed -n 's/^\([0-9.]*\):.*\\\\\([^\\"]*\)".*/\1 \2/p'
}
opens() { resolved BeginCreateObjectFromURL; }
names() { opens | awk '{print $2}' | tr '\n' ' '; }
# The names the helper tried with Media Foundation, in order, on one line.
trials() { resolved CreateObjectFromURL | awk '{print $2}' | tr '\n' ' '; }
# wait_opens <seconds> <pattern>: until the names opened match the extended regular expression.
wait_opens() {
  local end=$((SECONDS + $1))
  until [[ "$(names)" =~ $2 ]]; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.5
  done
}

# The damaged files come first: each is tried once in the helper and dropped, then the four play in order, twice
# over. Wine's source now and then never delivers a damaged file's resolution (its parser stops asking for
# data), and a process with such a resolution under way dies with SIGSEGV as it ends
# (tests/e2e/driver/mf_resolve_win.cpp shows it with Media Foundation alone): that is the helper's to suffer, and
# the saver ends with exit code 0 every time.
saver_ini "$dir" "MovieFiles=$w\\truncated.mp4,$w\\no_moov.mp4,$w\\text.mp4,$w\\h264.mp4,$w\\h264.mov,$w\\h264.mkv,$w\\hevc.mp4" \
  "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 60 '(RGBY){2}')
echo "modern formats: colours seen $seq; opened $(names); tried in the helper $(trials)"
[ "$seq" = RGBYRGBY ] || e2e_fail "expected the MP4, MOV, MKV and HEVC clips' colours in order twice; saw '$seq'"
for bad in truncated.mp4 no_moov.mp4 text.mp4; do
  n=$(names | tr ' ' '\n' | grep -cx "$bad" || true)
  [ "$n" -eq 0 ] || e2e_fail "$bad was opened $n times by the saver itself"
  n=$(trials | tr ' ' '\n' | grep -cx "$bad" || true)
  [ "$n" -eq 1 ] || e2e_fail "$bad was tried $n times in the helper: it was tried once and dropped, or never tried"
done
for good in h264.mp4 h264.mov h264.mkv hevc.mp4; do
  [[ " $(trials)" == *" $good "* ]] || e2e_fail "$good was opened without a trial in the helper"
done
end_run "modern formats"
SAVER_WINEDEBUG=+timestamp,+mfplat

# MCI's files and Media Foundation's in one list keep their order, pass after pass: AVI, MP4, MPEG, MKV. The
# MCI movies show also after a Media Foundation movie had the display area.
saver_ini "$dir" "MovieFiles=$w\\yellow.avi,$w\\h264.mp4,$w\\green.mpg,$w\\h264.mkv" "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 60 '(YRGB){2}')
echo "mixed list: colours seen $seq"
[ "$seq" = YRGBYRGB ] || e2e_fail "expected the AVI, MP4, MPEG and MKV in order twice; saw '$seq'"
end_run "mixed list"

# A 10-bit HEVC MP4 (blue) plays where the system decodes it, or is dropped as any file that does not open, and
# the next movie follows either way: blue, red, green or red, green, pass after pass. Wine 8's source refuses it
# (MF_E_UNSUPPORTED_BYTESTREAM_TYPE) at once, within the open deadline.
saver_ini "$dir" "MovieFiles=$w\\main10.mp4,$w\\h264.mp4,$w\\h264.mov" "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 60 '^B?RGB?RG')
# Its trial comes first, in the helper; the open of the movie after it follows.
main10=$(resolved CreateObjectFromURL | awk '$2 == "main10.mp4" {print $1; exit}')
next=$(opens | awk -v t="${main10:-0}" '$2 == "h264.mp4" && $1 >= t {print $1; exit}')
echo "Main10 HEVC: colours seen $seq; opened $(names); tried in the helper $(trials); the next open $(awk -v a="${main10:-0}" -v b="${next:-0}" 'BEGIN {printf "%.1f", b - a}') s after its trial"
[[ "$seq" =~ ^(BRGBRG|RGRG)$ ]] || e2e_fail "expected the Main10 clip played or dropped and the next two in order twice; saw '$seq'"
# Dropped, it is tried once in the helper and never opened by the saver; played, the saver opens it again on the
# next pass.
n=$(names | tr ' ' '\n' | grep -cx main10.mp4 || true)
if [ "$seq" = RGRG ]; then
  t=$(trials | tr ' ' '\n' | grep -cx main10.mp4 || true)
  [ "$t" -eq 1 ] && [ "$n" -eq 0 ] ||
    e2e_fail "main10.mp4, never shown, was tried $t times in the helper and opened $n times by the saver"
else
  [ "$n" -ge 2 ] || e2e_fail "main10.mp4, shown, was opened $n times"
fi
end_run "Main10 HEVC"

# Which libraries the saver's process loaded and which window classes it registered come from the loader's and the
# window classes' traces, each line naming its process.
# The saver's own process: the first to load Cinelle.scr (its helpers load it after it).
saver_pid() { grep -a 'loaddll:.*Cinelle\.scr' "$log" | head -1 | cut -d: -f1; }
# The libraries the saver's process loaded, by name, one per line, in lower case.
saver_modules() {
  local pid; pid=$(saver_pid)
  grep -a "^$pid:[0-9a-f]*:trace:loaddll:build_module Loaded" "$log" | sed 's/.*\\\([^\\"]*\)".*/\1/' |
    tr 'A-Z' 'a-z' | sort -u
}
mf_modules() { saver_modules | grep -xE 'mfplat\.dll|mf\.dll|mfreadwrite\.dll|mfmediaengine\.dll|evr\.dll' || true; }
# COM is started for Media Foundation by its player, as it is made; the player registers its window classes then.
# COM's libraries and a start of COM on the saver's thread tell nothing: Wine's shell library, which the program
# imports, loads them in every process, and Wine starts COM on the saver's thread for an AVI alone (seen in
# COM's trace, +ole: one start for an AVI alone, nine with an MPEG).
mf_player_made() { grep -a "^$(saver_pid):[0-9a-f]*:trace:class:.*CinelleMf" "$log" | head -1 || true; }

# The control: with an MP4 the saver loads Media Foundation and makes its player.
SAVER_WINEDEBUG=+pid,+mfplat,+loaddll,+class
saver_ini "$dir" "MovieFiles=$w\\h264.mp4" "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 30 'R')
end_run "MP4 alone"
echo "MP4 alone: Media Foundation modules '$(mf_modules | tr '\n' ' ')'; its player: '$(mf_player_made)'"
[ "$seq" = R ] || e2e_fail "the MP4 alone did not show"
[ -n "$(mf_modules)" ] || e2e_fail "the MP4 loaded no Media Foundation library: the trace shows none"
[ -n "$(mf_player_made)" ] || e2e_fail "the MP4 made no Media Foundation player: the trace shows none"
# Media Foundation started by the player is shut down at the saver's end.
mf_calls() { grep -a "^$(saver_pid):[0-9a-f]*:trace:mfplat:$1 " "$log" | wc -l; }
[ "$(mf_calls MFStartup)" -eq 1 ] && [ "$(mf_calls MFShutdown)" -eq 1 ] ||
  e2e_fail "Media Foundation started $(mf_calls MFStartup) and shut down $(mf_calls MFShutdown) times in the saver"

# AVIs and MPEGs alone play through MCI: the saver loads no Media Foundation library and makes no player for it,
# which would start COM for it.
saver_ini "$dir" "MovieFiles=$w\\yellow.avi,$w\\green.mpg" "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 30 'YG')
end_run "AVI and MPEG"
echo "AVI and MPEG: Media Foundation modules '$(mf_modules | tr '\n' ' ')'; its player: '$(mf_player_made)'"
[ "$seq" = YG ] || e2e_fail "expected the AVI and the MPEG in order; saw '$seq'"
[ -z "$(mf_modules)" ] || e2e_fail "a list of an AVI and an MPEG loaded $(mf_modules | tr '\n' ' ')"
[ -z "$(mf_player_made)" ] || e2e_fail "a list of an AVI and an MPEG made a Media Foundation player: $(mf_player_made)"
SAVER_WINEDEBUG=+timestamp,+mfplat

# Resumed 2.2 seconds into a movie red for 2 seconds and blue for 2: blue shows first, then the red of the
# next pass, which starts it from its beginning. The resumed blue lasts long enough to be seen twice in a row
# by a sampler slowed by a busy machine: resumed at 3 s (0.9 s of blue; the first frame shown was 3.08 s in
# every run traced) it was missed under load, and the sequence read "RBR" (the next pass's red and blue).
saver_ini "$dir" "MovieFiles=$w\\halves.mp4" "Color=clWhite" "Continue=1" "PrevMovie=$w\\halves.mp4" "PrevMoviePos=2200"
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
# Played, not dropped and opened again at once: its 2 seconds lie between the first open's delivery and the
# second open, whatever the open itself cost on this machine.
played=$(grep -a 'source_resolver_\(Begin\|End\)CreateObjectFromURL' "$log" |
  awk -F: '/EndCreateObjectFromURL/ && t == "" {t = $1} /BeginCreateObjectFromURL/ && ++n == 2 {printf "%d", ($1 - t) * 1000}')
echo "sound only: opened again ${played} ms after the first open was delivered"
[ "${played:-0}" -ge 1500 ] || e2e_fail "the sound-only file was opened again ${played} ms after its first open was delivered"
[ -z "${started_pulse:-}" ] || "$CINELLE_SOURCE_DIR/scripts/pulse" stop

# A trial that never completes (a named pipe where an MP4 should be, held open for writing by this script, so
# that a reader waits for data that never comes) leaves the screen covered and the keys working.
mkfifo "$dir/stuck.mp4"
exec 3<>"$dir/stuck.mp4"
saver_ini "$dir" "MovieFiles=$w\\stuck.mp4,$w\\h264.mp4" "Color=clWhite"
saver_start "$dir"
end=$((SECONDS + 20))
until [[ " $(trials)" == *" stuck.mp4 "* ]]; do
  [ $SECONDS -lt $end ] || e2e_fail "the pipe was never handed to Media Foundation in the helper: $(trials)"
  sleep 0.5
done
# Its colour comes with the window's first paint, which a busy machine may not have given it yet.
saver_wait_colour W 20 || e2e_fail "the screen is not covered while the trial is pending ($(saver_centre))"
[[ " $(names)" != *" stuck.mp4 "* ]] || e2e_fail "the saver opened the pipe itself: $(names)"
end_run "pending trial"
exec 3>&-
echo "PASS"
