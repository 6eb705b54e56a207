#!/usr/bin/env bash
# Files that are not there cost the saver nothing at its start: with twenty missing files before a good movie
# its window covers the screen within 1.5 times the time it takes with the good movie alone, and the movie
# plays. Each list runs three times, the runs of the two lists taking turns, and the middle run of each counts,
# so that a start slowed (or sped up) by the load of the machine is not taken for the saver's.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

saver_movie "$dir/red.avi" red 30
w=$(saver_winpath "$dir")
missing=
for i in $(seq 1 20); do missing+="$w\\gone$i.avi,"; done

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the saver and prints the milliseconds until the centre of the screen shows the window's white or the
# movie's red; then waits for the red and closes the saver with a key.
covered_after() {
  xsetroot -solid black
  xdotool mousemove 512 384
  local start c took
  start=$(now_ms)
  WINEDEBUG=err+all wine "$dir/Cinelle.scr" /s >"$dir/wine.log" 2>&1 &
  SAVER_PID=$!
  until c=$(saver_centre); [ "$c" = W ] || [ "$c" = R ]; do
    [ $(($(now_ms) - start)) -lt 60000 ] || e2e_fail "the window did not cover the screen within 60 s"
    saver_alive || e2e_fail "the saver ended by itself: $(tail -5 "$dir/wine.log")"
    sleep 0.05
  done
  took=$(($(now_ms) - start))
  saver_wait_colour R 30 || e2e_fail "the good movie did not play"
  e2e_poll 20 saver_focus || e2e_fail "the saver window could not be given the focus"
  saver_key_press space
  e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
  echo "$took"
}

alone=() listed=()
for run in 1 2 3; do
  saver_ini "$dir" "MovieFiles=$w\\red.avi" "Color=clWhite"
  alone+=("$(covered_after)")
  saver_ini "$dir" "MovieFiles=$missing$w\\red.avi" "Color=clWhite"
  listed+=("$(covered_after)")
done
middle_alone=$(printf '%s\n' "${alone[@]}" | sort -n | sed -n 2p)
middle_listed=$(printf '%s\n' "${listed[@]}" | sort -n | sed -n 2p)
echo "window over the screen after (ms): good movie alone ${alone[*]}; after 20 missing files ${listed[*]}"
[ $((middle_listed * 2)) -le $((middle_alone * 3)) ] ||
  e2e_fail "with 20 missing files the window took ${middle_listed} ms, more than 1.5 times ${middle_alone} ms"
echo "PASS"
