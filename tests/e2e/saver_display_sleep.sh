#!/usr/bin/env bash
# While the console display is off the saver decodes nothing: its movie is paused and its CPU per second falls
# to within 1.2 times that of a saver showing only its background colour (measured in the same run), and the
# picture stays put. When the display comes back the movie moves again from where it stopped.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT
driver=$CINELLE_BINARY_DIR/e2e-driver/display_state.exe
[ -f "$driver" ] || e2e_fail "no $driver (build the target display_state)"

# A moving test picture, long enough for the whole script, large enough that decoding it costs more than the
# margin.
ffmpeg -v error -y -nostdin -f lavfi -i "testsrc=size=640x480:rate=25:duration=120" -c:v msvideo1 "$dir/moving.avi"
w=$(saver_winpath "$dir")

# The processes whose CPU counts: this test's Cinelle processes (the saver and its trial helper, named by their
# Windows path, which holds the work folder's name) and its prefix's Wine server.
counted_pids() {
  local p comm
  for p in /proc/[0-9]*; do
    comm=$(cat "$p/comm" 2>/dev/null) || continue
    if [ "$comm" = wineserver ]; then
      if tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then echo "${p#/proc/}"; fi
    elif tr '\0' ' ' <"$p/cmdline" 2>/dev/null | grep -q "${dir##*/}"; then
      echo "${p#/proc/}"
    fi
  done
  return 0
}
# CPU time (clock ticks) of those processes, also of those that ended since (they count no more).
cpu_ticks() {
  local total=0 p stat
  for p in "$@"; do
    stat=$(cat "/proc/$p/stat" 2>/dev/null) || continue
    stat=${stat##*) }
    read -r -a f <<<"$stat"
    total=$((total + f[11] + f[12]))
  done
  echo "$total"
}
# cpu_per_second <seconds>: CPU milliseconds per second over that many seconds from now.
cpu_per_second() {
  local a b hz pids
  hz=$(getconf CLK_TCK)
  pids=$(counted_pids)
  echo "counting $(wc -w <<<"$pids") processes" >&2
  # shellcheck disable=SC2086
  a=$(cpu_ticks $pids)
  sleep "$1"
  # shellcheck disable=SC2086
  b=$(cpu_ticks $pids)
  echo $(((b - a) * 1000 / hz / $1))
}
# A digest of the movie's area (640 x 480, centred): its counter and its colour bar move every frame.
picture() { import -silent -window root -crop 640x480+192+144 -depth 8 rgb:- 2>/dev/null | md5sum | cut -c1-32; }
picture_moves() {
  local a
  a=$(picture)
  sleep 0.5
  [ "$(picture)" != "$a" ]
}

# The floor: a saver with nothing to play, showing its colour.
saver_ini "$dir" "MovieFiles=" "Color=clWhite"
saver_start "$dir"
sleep 3
still=$(cpu_per_second 8)
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"

saver_ini "$dir" "MovieFiles=$w\\moving.avi" "Color=clWhite"
saver_start "$dir"
movie_shown() { [ "$(saver_centre)" != W ]; }
e2e_poll 30 movie_shown || e2e_fail "the movie did not show"
e2e_poll 30 picture_moves || e2e_fail "the movie did not play"
t_play=$(date +%s%N)
playing=$(cpu_per_second 8)

t_off=$(date +%s%N)
wine "$driver" off >"$dir/driver.log" 2>&1 || { cat "$dir/driver.log"; e2e_fail "the saver did not take the display-off notification"; }
# The frame the device was drawing as the pause came is on the screen before the still picture is taken.
picture_still() { ! picture_moves; }
e2e_poll 20 picture_still || e2e_fail "the picture went on moving after the display went off"
before=$(picture)
off=$(cpu_per_second 8)
after=$(picture)
echo "CPU ms per second: still background $still, playing $playing, display off $off"
[ "$before" = "$after" ] || e2e_fail "the picture moved while the display was off"
saver_alive || e2e_fail "the saver ended at the display-off notification"
[ $((off * 10)) -le $((still * 12)) ] || e2e_fail "with the display off the saver used $off ms of CPU per second, the still saver $still"

# Dimmed counts as on.
wine "$driver" dimmed >"$dir/driver.log" 2>&1 || { cat "$dir/driver.log"; e2e_fail "the saver did not take the dimmed notification"; }
t_on=$(date +%s%N)
e2e_poll 20 picture_moves || e2e_fail "the movie did not move again when the display came back dimmed"
saver_alive || e2e_fail "the saver ended at the display-on notification"

# From where it stopped: at the close the movie (25 frames a second) has played for the time before the display
# went off and the time since it came back, not for the time it was off (9 s and more) and not from its start.
sleep 4
t_close=$(date +%s%N)
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
pos=$(saver_key "$dir" PrevMoviePos)
played=$(((t_off - t_play + t_close - t_on) / 40000000))
echo "position at the close: $pos frames; played while the display was on: about $played frames"
[[ $pos =~ ^[0-9]+$ ]] || e2e_fail "PrevMoviePos '$pos'"
[ "$pos" -le $((played + 100)) ] || e2e_fail "the movie ran on while the display was off (at $pos, about $played expected)"
[ "$pos" -ge $((played - 120)) ] || e2e_fail "the movie did not go on from where it stopped (at $pos, about $played expected)"
echo "PASS"
