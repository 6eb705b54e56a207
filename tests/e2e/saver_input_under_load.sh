#!/usr/bin/env bash
# Input under load: a 3840x2160, 60 frames a second H.264 movie on a 3840x2160 screen, with two cores kept busy
# beside it. A key and a 6-pixel move of the pointer each take the saver's window away within 250 ms (the median
# of five runs each), none of them after more than 1 s.
# In a prefix and on a display of its own: the screen's size is the display's, which the other tests share.
export CINELLE_OWN_DISPLAY=1 CINELLE_SCREEN=3840x2160x24
export CINELLE_WINEPREFIX=$CINELLE_BINARY_DIR/wineprefix-4k
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/never_waits.bash"
dir=$(e2e_workdir)
load_pid=
trap 'saver_cleanup; [ -z "$load_pid" ] || kill "$load_pid" 2>/dev/null || true; rm -rf "$dir"' EXIT

size=$(xdpyinfo | awk '/dimensions:/ {print $2}')
[ "$size" = 3840x2160 ] || e2e_fail "the display $DISPLAY is $size, not 3840x2160"

# Colour bars with moving detail, kept between runs: it takes half a minute to make. The centre shows blue.
movie=$CINELLE_BINARY_DIR/test-fixtures/load/bars-4k60.mp4
if [ ! -s "$movie" ]; then
  mkdir -p "$(dirname "$movie")"
  ffmpeg -v error -y -nostdin -f lavfi -i "testsrc2=size=3840x2160:rate=60:duration=8" -c:v libx264 \
    -preset ultrafast -crf 32 -pix_fmt yuv420p -f mp4 "$movie.part"
  mv "$movie.part" "$movie"
fi
cp "$movie" "$dir/bars.mp4"
# At its recorded size it fills the screen.
saver_ini "$dir" "MovieFiles=$(saver_winpath "$dir")\\bars.mp4" "Color=clWhite"

stress-ng --cpu 2 --timeout 900 >/dev/null 2>&1 &
load_pid=$!

# ends <key|move>: one run, timed from inside Wine; the input is X's, as a user's reaches Wine, and comes once
# the movie's picture shows, while its frames come.
ends() {
  saver_start "$dir"
  saver_wait_colour B 60 || e2e_fail "$1: the movie's picture did not show within 60 s"
  local out=$dir/key_to_gone.out trigger=$dir/input.now took rc=0 driver state
  rm -f "$trigger" "$out"
  wine "$nw_driver" after "$(saver_winpath "$trigger")" >"$out" 2>&1 &
  driver=$!
  e2e_poll 60 grep -qs ready "$out" || {
    saver_alive && state="is running" || state="has ended"
    e2e_fail "$1: the timing driver found no saver window (the saver $state): $(cat "$out")"
  }
  touch "$trigger"
  if [ "$1" = key ]; then xdotool key space; else xdotool mousemove $((SAVER_CX + 6)) "$SAVER_CY"; fi
  wait "$driver" || true
  took=$(tr -d '\r' <"$out" | tail -1)
  [[ $took =~ ^[0-9]+$ ]] || e2e_fail "$1: the end could not be timed: $(cat "$out")"
  TIMES+=("$took")
  e2e_poll 30 saver_gone || e2e_fail "$1: the saver's process outlived its window by 30 s"
  wait "$SAVER_PID" || rc=$?
  [ "$rc" -eq 0 ] || e2e_fail "$1: the saver ended with exit code $rc"
}

# judge <what> <ms...>: the median within 250 ms, none over 1 s.
judge() {
  local what=$1; shift
  local median worst
  median=$(printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
  worst=$(printf '%s\n' "$@" | sort -n | tail -1)
  echo "$what: window gone after (ms) $*; median $median, worst $worst"
  [ "$median" -le 250 ] || failed+=("$what: a median of $median ms")
  [ "$worst" -le 1000 ] || failed+=("$what: one run took $worst ms")
}

failed=()
for input in key move; do
  TIMES=()
  for run in 1 2 3 4 5; do ends "$input"; done
  judge "$input" "${TIMES[@]}"
done
((${#failed[@]} == 0)) || e2e_fail "${failed[*]}"
echo "PASS"
