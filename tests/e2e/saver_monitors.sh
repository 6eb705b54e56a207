#!/usr/bin/env bash
# The saver on a desk of two monitors, 1024x768 primary and 800x600 to its right (scripts/two-monitors: Xorg with
# the dummy driver, which Wine 8 reads as two monitors), read from the screen and the sound output:
# - no "Monitors" key: each monitor shows a movie of its own, centred on itself, the two of different colours,
#   and nothing of either crosses x = 1024;
# - Monitors=1: both monitors show the same movie; Monitors=2: one movie centred on the 1824x768 desk;
# - the null sink carries the primary's tone and not the other's;
# - the preview shows both monitors reduced into its host, the desk around them black, a movie in each;
# - a monitor switched off while the saver runs is no longer used, also once it is back.
# A key ends every run, with exit code 0.
#
# A Wine prefix of its own: Wine's desktop process reads the monitors of the display it started on, and the
# build tree's prefix has its own on Xvfb. Xorg is stopped whatever happens.
set -euo pipefail
: "${CINELLE_SOURCE_DIR:?}" "${CINELLE_BINARY_DIR:?}"
two=$CINELLE_SOURCE_DIR/scripts/two-monitors
# Out of the range of the trees' Xvfb displays (scripts/wine-env.sh) and derived from the tree likewise.
n=$((500 + $(printf '%s' "$CINELLE_BINARY_DIR" | cksum | cut -d' ' -f1) % 400))
dir=
# shellcheck disable=SC2317  # run by the trap
finish() {
  if [ -n "${SAVER_PID:-}" ] && kill -0 "$SAVER_PID" 2>/dev/null; then kill "$SAVER_PID" 2>/dev/null || true; fi
  [ -n "${WINEPREFIX:-}" ] && timeout 30 wineserver -k 2>/dev/null || true
  bash "$two" stop ":$n" || true
  [ -n "$dir" ] && rm -rf "$dir"
}
trap finish EXIT
bash "$two" start ":$n" 1024x768 800x600
export DISPLAY=":$n"
# The two-monitor display is this test's own: the tree's Xvfb, which scripts/test asks for, has one monitor.
unset CINELLE_OWN_DISPLAY
export CINELLE_WINEPREFIX=$CINELLE_BINARY_DIR/wineprefix-two-monitors
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
host=$CINELLE_BINARY_DIR/e2e-driver/preview_host.exe
[ -f "$host" ] || e2e_fail "no $host (build the target preview_host)"

# The saver window covers the whole desk.
saver_window() { xwininfo -root -children | awk '/"cinelle.scr"/ && /1824x768\+0\+0/ {print $1; exit}'; }

# The bounding box of each movie colour on the screen, one line per colour seen: "R left top width height".
# Only pixels of the monitors count: below the right monitor (y 600 on) the root is no monitor's. The root has
# the desk's size, which shrinks when a monitor goes.
boxes() {
  local size
  size=$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
  import -silent -window root -depth 8 rgb:"$dir/shot.rgb" 2>/dev/null || return 0
  python3 - "$dir/shot.rgb" $size <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
W, H = int(sys.argv[2]), int(sys.argv[3])
if len(data) != W * H * 3:
    sys.exit(0)
boxes = {}
for y in range(H):
    row = data[y * W * 3:(y + 1) * W * 3]
    for x in range(0, W if y < 600 or W < 1824 else 1024):
        r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
        if r > 150 and g < 90 and b < 90: c = "R"
        elif b > 150 and r < 90 and g < 90: c = "B"
        elif g > 100 and r < 90 and b < 90: c = "G"
        else: continue
        x0, y0, x1, y1 = boxes.get(c, (x, y, x, y))
        boxes[c] = (min(x0, x), min(y0, y), max(x1, x), max(y1, y))
for c, (x0, y0, x1, y1) in sorted(boxes.items()):
    print(c, x0, y0, x1 - x0 + 1, y1 - y0 + 1)
EOF
}

spot() { import -silent -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}'; }

# run_saver <name> <want> <check> <ini lines...>: starts the saver, waits until the screen's movie boxes are <want>
# (lines joined by ";"), runs the command <check> (may be true), and ends the saver with a key.
run_saver() {
  local name=$1 want=$2 check=$3 seen=''; shift 3
  saver_ini "$dir" "$@"
  saver_start "$dir"
  local end=$((SECONDS + 40))
  while [ $SECONDS -lt $end ]; do
    seen=$(boxes | paste -sd ';')
    [ "$seen" = "$want" ] && break
    sleep 0.5
  done
  echo "$name: the movies fill '$seen'"
  [ "$seen" = "$want" ] || e2e_fail "$name: the movies fill '$seen', not '$want'"
  $check || e2e_fail "$name: $check failed"
  saver_key_press space
  e2e_poll 15 saver_gone || e2e_fail "$name: a key did not close the saver"
  saver_ended_clean
}

# The same movie on both monitors is two red rectangles, each centred on its monitor, and not one band between
# them.
two_reds() {
  [ "$(spot 512 384)" = "#FF0000" ] && [ "$(spot 1424 300)" = "#FF0000" ] && [ "$(spot 1100 300)" = "#FFFFFF" ] &&
    [ "$(spot 1000 384)" = "#FFFFFF" ]
}

ffmpeg -v error -y -nostdin -f lavfi -i "color=c=red:size=64x48:rate=10:duration=60" -c:v msvideo1 "$dir/red.avi"
ffmpeg -v error -y -nostdin -f lavfi -i "color=c=blue:size=64x48:rate=10:duration=60" -c:v msvideo1 "$dir/blue.avi"
w=$(saver_winpath "$dir")
movies="MovieFiles=$w\\red.avi,$w\\blue.avi"

# Centred on the primary: ((1024 - 64) / 2, (768 - 48) / 2); on the right monitor: 1024 + (800 - 64) / 2,
# (600 - 48) / 2. Over the whole desk: ((1824 - 64) / 2, 360).
run_saver "no Monitors key" "B 1392 276 64 48;R 480 360 64 48" true "$movies" "Color=clWhite"
run_saver "each its own" "B 1392 276 64 48;R 480 360 64 48" true "$movies" "Color=clWhite" "Monitors=0"
run_saver "the same movie" "R 480 276 976 132" two_reds "$movies" "Color=clWhite" "Monitors=1"
run_saver "one over all" "R 880 360 64 48" true "$movies" "Color=clWhite" "Monitors=2"

# Sound: the primary's movie carries 660 Hz, the other's 1500 Hz (tones the other sound tests do not use: the
# audio server is shared). The output holds the first and not the second. MPEG movies: Wine's AVI device plays
# its sound whatever it is told (docs/behaviour.md).
tone() {  # tone <file> <colour> <hz>
  ffmpeg -v error -y -nostdin -f lavfi -i "color=c=$2:size=64x48:rate=25:duration=60" \
    -f lavfi -i "sine=frequency=$3:duration=60:sample_rate=44100" -c:v mpeg1video -c:a mp2 -shortest -f mpeg "$1"
}
tone "$dir/low.mpg" red 660
tone "$dir/high.mpg" blue 1500
saver_ini "$dir" "MovieFiles=$w\\low.mpg,$w\\high.mpg" "Color=clWhite"
# The audio server is shared and other runs stop it at their end: started right before it is heard.
"$CINELLE_SOURCE_DIR/scripts/pulse" start
saver_start "$dir"
e2e_poll 40 eval '[ "$(boxes | paste -sd ";")" = "B 1392 276 64 48;R 480 360 64 48" ]' ||
  e2e_fail "sound: the two movies did not both show ($(boxes | paste -sd ';'))"
timeout 4 parec -d nullsink.monitor --raw --format=s16le --rate=22050 --channels=1 >"$dir/sound.raw" \
  2>"$dir/parec.log" || true
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "sound: a key did not close the saver"
saver_ended_clean
levels=$(python3 - "$dir/sound.raw" <<'EOF'
import math, struct, sys
raw = open(sys.argv[1], "rb").read()
samples = struct.unpack("<%dh" % (len(raw) // 2), raw[: len(raw) // 2 * 2])
rate = 22050
def power(hz):  # Goertzel, per sample
    k = 2 * math.cos(2 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / max(len(samples), 1) ** 2
rms = math.sqrt(sum(x * x for x in samples) / max(len(samples), 1))
print("%d %.1f %.1f %.0f" % (len(samples), math.sqrt(power(660)), math.sqrt(power(1500)), rms))
EOF
)
read -r count low high rms <<<"$levels"
echo "sound: $count samples, RMS $rms; 660 Hz amplitude $low, 1500 Hz amplitude $high"
[ "$count" -gt 22050 ] || e2e_fail "sound: only $count samples recorded ($(head -c 300 "$dir/parec.log"))"
python3 -c "import sys; sys.exit(0 if $low > 300 else 1)" || e2e_fail "sound: the primary's 660 Hz is not heard ($low)"
python3 -c "import sys; sys.exit(0 if $high * 20 < $low else 1)" ||
  e2e_fail "sound: the other monitor's 1500 Hz is heard too ($high beside $low)"

# The preview in a 456x192 host: the desk at a quarter, the primary at (0, 0, 256, 192) and the right monitor at
# (256, 0, 200, 150); each 64x48 movie at a quarter (16x12), centred on its monitor; black below the right one.
cp "$host" "$dir/preview_host.exe"
{ printf '[UserName=%s]\r\n' "$SAVER_USER"; printf '%s\r\n' "$movies" "Color=clWhite"; } >"$dir/preview_host.ini"
wine "$dir/preview_host.exe" 456 192 60 >"$dir/preview.log" 2>&1 &
SAVER_PID=$!
crop_boxes() {
  import -silent -window root -crop 456x192+0+0 -depth 8 txt:- 2>/dev/null | awk -F'[ ,:()]+' '
    /^[0-9]/ { x = $1; y = $2; r = $3; g = $4; b = $5; c = ""
      if (r > 150 && g < 90 && b < 90) c = "R"; else if (b > 150 && r < 90 && g < 90) c = "B"
      if (c != "") { if (!(c in x0) || x < x0[c]) x0[c] = x; if (!(c in y0) || y < y0[c]) y0[c] = y
        if (!(c in x1) || x > x1[c]) x1[c] = x; if (!(c in y1) || y > y1[c]) y1[c] = y } }
    END { for (c in x0) print c, x0[c], y0[c], x1[c] - x0[c] + 1, y1[c] - y0[c] + 1 }' | sort | paste -sd ';'
}
want="B 348 69 16 12;R 120 90 16 12"
e2e_poll 40 eval '[ "$(crop_boxes)" = "$want" ]' ||
  e2e_fail "preview: the movies fill '$(crop_boxes)', not '$want' (log: $(tail -3 "$dir/preview.log"))"
echo "preview: the movies fill '$(crop_boxes)'"
[ "$(spot 400 170)" = "#000000" ] || e2e_fail "preview: below the right monitor the host shows $(spot 400 170)"
[ "$(spot 10 10)" = "#FFFFFF" ] && [ "$(spot 300 10)" = "#FFFFFF" ] ||
  e2e_fail "preview: the monitors' backgrounds are $(spot 10 10) and $(spot 300 10), not white"
kill "$SAVER_PID" 2>/dev/null || true
wait "$SAVER_PID" 2>/dev/null || true
SAVER_PID=

# A monitor removed while the saver runs: its movie goes, the primary's plays on, and a key still ends the saver.
# The display is left as it was for nothing after this: the trap stops it.
saver_ini "$dir" "$movies" "Color=clWhite"
saver_start "$dir"
e2e_poll 40 eval '[ "$(boxes | paste -sd ";")" = "B 1392 276 64 48;R 480 360 64 48" ]' ||
  e2e_fail "removal: the two movies did not both show ($(boxes | paste -sd ';'))"
xrandr --output DUMMY1 --off
# Windows sends the window WM_DISPLAYCHANGE itself; Wine 8 does not when RandR outputs change.
wine "$CINELLE_BINARY_DIR/e2e-driver/display_change.exe" >"$dir/display_change.log" 2>&1 ||
  e2e_fail "removal: the saver did not take WM_DISPLAYCHANGE ($(cat "$dir/display_change.log"))"
echo "removal: $(grep monitors "$dir/display_change.log" | tr -d '\r')"
e2e_poll 20 eval '[ "$(boxes | paste -sd ";")" = "R 480 360 64 48" ]' ||
  e2e_fail "removal: after the right monitor went the screen shows '$(boxes | paste -sd ';')'"
echo "removal: the movies fill '$(boxes | paste -sd ';')'"
saver_alive || e2e_fail "removal: the saver ended with the monitor"
# Back again, the monitor stays unused for the rest of the run: its movie was closed, not merely off the desk.
xrandr --output DUMMY1 --auto --right-of DUMMY0
e2e_poll 20 eval '[ "$(spot 1100 300)" = "#FFFFFF" ]' || e2e_fail "removal: the monitor came back as $(spot 1100 300)"
[ "$(boxes | paste -sd ';')" = "R 480 360 64 48" ] ||
  e2e_fail "removal: the monitor back shows '$(boxes | paste -sd ';')'"
saver_focus || true
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "removal: a key did not close the saver"
saver_ended_clean
