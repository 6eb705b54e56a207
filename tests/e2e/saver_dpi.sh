#!/usr/bin/env bash
# "Recorded size 100 %" looks the same size at every scale: a 64x48 movie fills 64x48 pixels at 96 DPI and
# 96x72 at 144 DPI (the prefix's LogPixels), centred on the screen. The prefix goes back to 96 DPI whatever
# happens.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)

desktop='HKCU\Control Panel\Desktop'
set_dpi() {
  wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}
trap 'saver_cleanup; set_dpi 96; rm -rf "$dir"' EXIT

saver_movie "$dir/red.avi" red 30
w=$(saver_winpath "$dir")
saver_ini "$dir" "MovieFiles=$w\\red.avi" "Color=clWhite" "SaveSize=1" "SaveSizeRate=100"

# The red rectangle's bounding box on the screen, as "left top width height".
red_box() {
  import -silent -window root -depth 8 txt:- 2>/dev/null | awk -F'[ ,:()]+' '
    /^[0-9]/ { x = $1; y = $2; r = $3; g = $4; b = $5
      if (r > 150 && g < 90 && b < 90) {
        if (n == 0 || x < x0) x0 = x; if (n == 0 || y < y0) y0 = y
        if (n == 0 || x > x1) x1 = x; if (n == 0 || y > y1) y1 = y; n++ } }
    END { if (n) print x0, y0, x1 - x0 + 1, y1 - y0 + 1 }'
}

for dpi in 96 144; do
  set_dpi "$dpi"
  saver_start "$dir"
  saver_wait_colour R 30 || e2e_fail "no movie at $dpi DPI"
  box=$(red_box)
  want_w=$((64 * dpi / 96)) want_h=$((48 * dpi / 96))
  want="$(((1024 - want_w) / 2)) $(((768 - want_h) / 2)) $want_w $want_h"
  echo "at $dpi DPI the movie fills $box (expected $want)"
  [ "$box" = "$want" ] || e2e_fail "at $dpi DPI the movie fills '$box', not '$want'"
  saver_key_press space
  e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver at $dpi DPI"
done
