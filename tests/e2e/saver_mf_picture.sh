#!/usr/bin/env bash
# Media Foundation movies show whole, upright and unsqueezed: quadrant clips (tests/win/mf/make_quadrants.sh) at
# 854x480, 1920x1080 and 1080x1920, widths and heights a decoder pads to whole blocks, each placed by the recorded
# size rule, read from the screen by tests/e2e/picture_check.py: every quadrant's colour at its place, the white
# border at the picture's edge where one picture pixel is at least one screen pixel, nothing else inside the
# rectangle the placement gives, and the black background right outside it.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

bash "$CINELLE_SOURCE_DIR/tests/win/mf/make_quadrants.sh" "$dir"
w=$(saver_winpath "$dir")
shot="$dir/screen.rgb"

# check <clip> <rate> <left> <top> <width> <height> <scale>: the saver shows the clip at that rate of its recorded
# size; the screen is read until the picture is as made or 30 s have passed.
check() {
  local clip=$1 rate=$2 result=''
  saver_ini "$dir" "MovieFiles=$w\\$clip" "Color=clBlack" "SaveSize=1" "ScreenSize=0" "RamdomSize=0" \
    "SaveSizeRate=$rate" "RandomPos=0"
  saver_start "$dir"
  local end=$((SECONDS + 30))
  while :; do
    import -silent -window root -depth 8 "rgb:$shot" 2>/dev/null || true
    if result=$(python3 "$CINELLE_SOURCE_DIR/tests/e2e/picture_check.py" "$shot" 1024 768 "${@:3}"); then
      echo "$clip at $rate %: $result"
      break
    fi
    [ $SECONDS -lt $end ] || { cp "$shot" "$CINELLE_RESULTS_DIR/saver_mf_picture_$clip.rgb" 2>/dev/null || true
      e2e_fail "$clip at $rate %: $result"; }
    sleep 0.3
  done
  saver_key_press space
  e2e_poll 30 saver_gone || e2e_fail "$clip: a key did not end the saver"
  saver_ended_clean
}

# One picture pixel to one screen pixel: the border, a strip of padding and a squeeze of 10 columns all show.
check quadrants_854x480.mp4 100 85 144 854 480 1
# Halved, the whole picture; at its full size, its middle, where the quadrants meet at the screen's centre.
check quadrants_1920x1080.mp4 50 32 114 960 540 0.5
check quadrants_1920x1080.mp4 100 -448 -156 1920 1080 1
# A phone's upright video, its 1080 columns padded to 1088 by the decoder.
check quadrants_1080x1920.mp4 40 296 0 432 768 0.4
