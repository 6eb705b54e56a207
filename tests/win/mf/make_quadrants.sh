#!/usr/bin/env bash
# Makes the clips that show whether a picture arrives whole, upright and unsqueezed, into the folder given:
# quadrants red (top left), lime (top right), blue (bottom left) and yellow (bottom right), with the outermost
# pixel row and column white, H.264 in MP4, at widths and heights that are no multiple of 16 (a decoder pads
# them to whole blocks): quadrants_854x480.mp4, quadrants_1920x1080.mp4, quadrants_1080x1920.mp4.
set -euo pipefail
mkdir -p "$1"
cd "$1"
for size in 854x480 1920x1080 1080x1920; do
  file=quadrants_$size.mp4
  [ -s "$file" ] && continue
  w=${size%x*} h=${size#*x}
  hw=$((w / 2)) hh=$((h / 2))
  ffmpeg -v error -y -nostdin -f lavfi -i "color=c=red:size=$size:rate=25:duration=4" -vf \
    "drawbox=x=$hw:y=0:w=$((w - hw)):h=$hh:color=lime:t=fill,drawbox=x=0:y=$hh:w=$hw:h=$((h - hh)):color=blue:t=fill,drawbox=x=$hw:y=$hh:w=$((w - hw)):h=$((h - hh)):color=yellow:t=fill,drawbox=x=0:y=0:w=$w:h=$h:color=white:t=1" \
    -c:v libx264 -pix_fmt yuv420p -g 5 "$file.tmp.mp4"
  mv "$file.tmp.mp4" "$file"
done
