#!/usr/bin/env bash
# The background picture on a desk of two monitors, 1024x768 primary and 800x600 to its right (scripts/two-monitors:
# Xorg with the dummy driver, which Wine 8 reads as two monitors), read back from the screen. With no "Monitors"
# key, and with the same movie on every monitor, a centred picture sits at each monitor's centre; with one movie
# over all it sits at the centre of the 1824x768 virtual screen, as on one screen. Tiles start at each monitor's
# top left corner, (1024, 0) on the second, and stop at its edges; a stretched picture covers each monitor. No
# movie: the background alone.
#
# A Wine prefix of its own: Wine's desktop process reads the monitors of the display it started on, and the
# build tree's prefix has its own on Xvfb. Xorg is stopped whatever happens.
set -euo pipefail
: "${CINELLE_SOURCE_DIR:?}" "${CINELLE_BINARY_DIR:?}"
two=$CINELLE_SOURCE_DIR/scripts/two-monitors
# Past the trees' Xvfb displays (scripts/wine-env.sh) and the other two-monitor runs, derived from the tree.
n=$((900 + $(printf '%s' "$CINELLE_BINARY_DIR" | cksum | cut -d' ' -f1) % 90))
# shellcheck disable=SC2317  # run by the trap
finish() {
  if [ -n "${WINEPREFIX:-}" ]; then timeout 30 wineserver -k 2>/dev/null || true; fi
  bash "$two" stop ":$n" || true
}
trap finish EXIT
if xdpyinfo -display ":$n" >/dev/null 2>&1; then
  echo "FAIL: display :$n is already in use" >&2
  exit 1
fi
bash "$two" start ":$n" 1024x768 800x600
export DISPLAY=":$n"
# The two-monitor display is this test's own: the tree's Xvfb, which scripts/test asks for, has one monitor.
unset CINELLE_OWN_DISPLAY
export CINELLE_WINEPREFIX=$CINELLE_BINARY_DIR/wineprefix-background-monitors
bg_screen=1824x768
# shellcheck source=tests/e2e/background.bash
. "$(dirname "${BASH_SOURCE[0]}")/background.bash"
trap 'bg_cleanup; finish' EXIT

R=FF0000 L=00FF00 B=0000FF Y=FFFF00 T=008080

run() {
  local what=$1 picture=$2 expected=$3
  shift 3
  bg_settings UseImage=1 "ImageFiles=$(bg_winpath "$picture")" Color=clTeal "$@"
  bg_start
  bg_expect 30 "$expected" 0 "$what"
  bg_close
}

# 200 x 100 in quarters. On the primary its centre is (512, 384), on the second monitor (1424, 300); the virtual
# screen's centre (912, 384) lies between them, on the primary's teal.
bg_quarters centre.bmp 200 100
per_monitor="412,334=$R 411,334=$T 412,333=$T 511,383=$R 512,383=$L 511,384=$B 512,384=$Y 611,433=$Y 612,433=$T \
  611,434=$T 1324,250=$R 1323,250=$T 1324,249=$T 1423,299=$R 1424,299=$L 1423,300=$B 1424,300=$Y 1523,349=$Y \
  1524,349=$T 1523,350=$T 912,384=$T"
run "centred, no Monitors key: on each monitor's centre" centre.bmp "$per_monitor" ImageCenter=1
run "centred, the same movie on every monitor: on each monitor's centre" centre.bmp "$per_monitor" ImageCenter=1 \
  Monitors=1
run "centred, one movie over all: on the virtual screen's centre" centre.bmp "812,334=$R 811,334=$T 911,383=$R \
  912,383=$L 911,384=$B 912,384=$Y 1011,433=$Y 1012,433=$T 512,384=$T 1424,300=$T" ImageCenter=1 Monitors=2

# 300 x 200 tiled. The primary's last column is cut at x 1024 (124 pixels of red and blue); the second monitor's
# first tile starts at 1024, where one tiling of the virtual screen would be 124 pixels into a tile (its green
# from x 1050 on), and its tiles stop at its bottom edge (y 600), the window's teal below it.
bg_quarters tile.bmp 300 200
run "tiled, no Monitors key: from each monitor's corner" tile.bmp "0,0=$R 150,0=$L 900,0=$R 1023,0=$R 1023,767=$B \
  1024,0=$R 1050,0=$R 1173,0=$R 1174,0=$L 1323,199=$Y 1324,0=$R 1024,100=$B 1024,200=$R 1823,599=$Y 1100,700=$T \
  1700,767=$T" ImageCenter=0 ImageArrange=1
run "tiled, one movie over all: one tiling of the virtual screen" tile.bmp "1024,0=$R 1049,0=$R 1050,0=$L \
  1100,700=$Y 1823,0=$R" ImageCenter=0 ImageArrange=1 Monitors=2

# 300 x 300 stretched over each monitor: the quarters meet at each monitor's centre.
bg_quarters square.bmp 300 300
run "stretched, no Monitors key: over each monitor" square.bmp "0,0=$R 1023,0=$L 0,767=$B 1023,767=$Y 502,374=$R \
  522,374=$L 502,394=$B 522,394=$Y 1024,0=$R 1823,0=$L 1024,599=$B 1823,599=$Y 1414,290=$R 1434,290=$L \
  1414,310=$B 1434,310=$Y 1100,700=$T" ImageCenter=0 ImageArrange=0 ImageMagnify=1
