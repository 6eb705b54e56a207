#!/usr/bin/env bash
# The saver shows a picture of four coloured quarters in each layout on the 1024 x 768 screen: centred at its
# own size with the window's colour (teal) around it, tiled from the top left with the last column and row cut,
# and stretched over the whole window. Read back from the screen at the edges that tell the layouts apart.
# shellcheck source=tests/e2e/background.bash
. "$(dirname "${BASH_SOURCE[0]}")/background.bash"

R=FF0000 L=00FF00 B=0000FF Y=FFFF00 T=008080

run() {
  local what=$1 picture=$2 expected=$3; shift 3
  bg_settings UseImage=1 "ImageFiles=$(bg_winpath "$picture")" Color=clTeal "$@"
  bg_start
  bg_expect 30 "$expected" 0 "$what"
  bg_close
}

# 640 x 480 centred: at (192, 144), one screen pixel per picture pixel, teal around it.
bg_quarters centre.bmp 640 480
run "centred" centre.bmp "192,144=$R 191,144=$T 192,143=$T 831,144=$L 832,144=$T 192,623=$B 192,624=$T \
  831,623=$Y 832,623=$T 831,624=$T 511,383=$R 512,383=$L 511,384=$B 512,384=$Y 0,0=$T 1023,767=$T" \
  ImageCenter=1

# 300 x 200 tiled: 4 columns and 4 rows; the fourth column shows 124 pixels of the picture's width (red and blue
# only) and the fourth row 168 pixels of its height.
bg_quarters tile.bmp 300 200
run "tiled" tile.bmp "0,0=$R 149,0=$R 150,0=$L 299,0=$L 300,0=$R 299,199=$Y 300,200=$R 0,200=$R 899,0=$L \
  900,0=$R 1023,0=$R 1023,99=$R 1023,100=$B 1023,199=$B 0,600=$R 0,699=$R 0,700=$B 0,767=$B 1023,767=$B \
  899,767=$Y" \
  ImageCenter=0 ImageArrange=1

# A square stretched over the 4:3 window: the quarters meet in the middle of the screen, nothing of the window's
# colour shows.
bg_quarters square.bmp 300 300
run "stretched" square.bmp "0,0=$R 1023,0=$L 0,767=$B 1023,767=$Y 505,378=$R 518,378=$L 505,390=$B 518,390=$Y \
  511,0=$R 0,383=$R" \
  ImageCenter=0 ImageArrange=0 ImageMagnify=1
