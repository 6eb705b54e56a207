#!/usr/bin/env bash
# Files that are not there cost the saver nothing: with a hundred missing files before a good movie, the movie
# shows within twice the time it takes to show with the good movie alone. The window shows at once either way
# (the opens are asynchronous), so the clock stops at the movie's first picture. Each list runs three times, the
# runs of the two lists taking turns, and the middle run of each counts, so that a start slowed (or sped up) by
# the load of the machine is not taken for the saver's.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

saver_movie "$dir/red.avi" red 30
w=$(saver_winpath "$dir")
missing=
for i in $(seq 1 100); do missing+="$w\\gone$i.avi,"; done

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Starts the saver and prints the milliseconds until the centre of the screen shows the movie's red; then closes
# the saver with a key and checks that it ended with exit code 0.
movie_after() {
  xsetroot -solid black
  xdotool mousemove 512 384
  local start took rc
  start=$(now_ms)
  WINEDEBUG=err+all wine "$dir/Cinelle.scr" /s >"$dir/wine.log" 2>&1 &
  SAVER_PID=$!
  until [ "$(saver_centre)" = R ]; do
    [ $(($(now_ms) - start)) -lt 120000 ] || e2e_fail "the good movie did not show within 120 s"
    saver_alive || e2e_fail "the saver ended by itself: $(tail -5 "$dir/wine.log")"
    sleep 0.05
  done
  took=$(($(now_ms) - start))
  e2e_poll 20 saver_focus || e2e_fail "the saver window could not be given the focus"
  saver_key_press space
  e2e_poll 30 saver_gone || e2e_fail "a key did not close the saver"
  wait "$SAVER_PID" && rc=0 || rc=$?
  [ "$rc" -eq 0 ] || e2e_fail "the saver ended with exit code $rc"
  echo "$took"
}

alone=() listed=()
for run in 1 2 3; do
  saver_ini "$dir" "MovieFiles=$w\\red.avi" "Color=clWhite"
  alone+=("$(movie_after)")
  saver_ini "$dir" "MovieFiles=$missing$w\\red.avi" "Color=clWhite"
  listed+=("$(movie_after)")
done
middle_alone=$(printf '%s\n' "${alone[@]}" | sort -n | sed -n 2p)
middle_listed=$(printf '%s\n' "${listed[@]}" | sort -n | sed -n 2p)
echo "the good movie showed after (ms): alone ${alone[*]}; after 100 missing files ${listed[*]}"
[ "$middle_listed" -le $((middle_alone * 2)) ] ||
  e2e_fail "with 100 missing files the movie took ${middle_listed} ms, more than twice ${middle_alone} ms"
echo "PASS"
