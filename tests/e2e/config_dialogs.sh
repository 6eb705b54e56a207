#!/usr/bin/env bash
# The settings dialog with the real system dialogs: a movie added twice and a picture once through the open
# dialogs (duplicates allowed), saved on OK; the colour dialog's custom colours stored as soon as it closes,
# even when the settings dialog is then cancelled.
. "$(dirname "${BASH_SOURCE[0]}")/config_common.bash"

: >"$dir/movie.avi"
convert -size 8x8 xc:navy BMP3:"$dir/back.bmp"
movie=$(winepath -w "$dir/movie.avi" 2>/dev/null)
picture=$(winepath -w "$dir/back.bmp" 2>/dev/null)

echo "== config_driver add"
timeout 180 wine "$driver" add "$movie" "$picture" "$scr" || e2e_fail "config_driver add failed"
line() { grep -a "^$1=" "$ini" | tr -d '\r'; }
[ "$(line MovieFiles)" = "MovieFiles=$movie,$movie" ] || e2e_fail "movies: $(line MovieFiles)"
[ "$(line ImageFiles)" = "ImageFiles=$picture" ] || e2e_fail "pictures: $(line ImageFiles)"
[ "$(line UseImage)" = "UseImage=1" ] || e2e_fail "UseImage: $(line UseImage)"
echo "ok: the chosen files were saved, the movie twice"

rm -f "$ini"
drive colour
colours=$(line CustomColors)
[ "$colours" = "CustomColors=ColorA=FFFFFF,ColorB=FFFFFF,ColorC=FFFFFF,ColorD=FFFFFF,ColorE=FFFFFF,ColorF=FFFFFF,ColorG=FFFFFF,ColorH=FFFFFF,ColorI=FFFFFF,ColorJ=FFFFFF,ColorK=FFFFFF,ColorL=FFFFFF,ColorM=FFFFFF,ColorN=FFFFFF,ColorO=FFFFFF,ColorP=FFFFFF" ] ||
  e2e_fail "custom colours: $colours"
[ -z "$(line Color)" ] || e2e_fail "the cancelled dialog stored the colour: $(line Color)"
echo "ok: the custom colours were stored by the colour button alone"
