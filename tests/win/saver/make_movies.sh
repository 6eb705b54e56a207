#!/usr/bin/env bash
# Makes the movie files the saver's Windows tests open, into the folder given: short clips in every format
# the saver is known to play, and files that must fail to open. Run by CTest before those tests.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$1
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -v error -y -nostdin "$@"; }
[ -s clip.avi ] || ff -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -c:v msvideo1 clip.avi
[ -s long.avi ] || ff -f lavfi -i testsrc=size=64x48:rate=10:duration=5 -c:v msvideo1 long.avi
[ -s cinepak.avi ] || ff -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -c:v cinepak cinepak.avi
[ -s clip.mpg ] || ff -f lavfi -i testsrc=size=64x48:rate=25:duration=1 -c:v mpeg1video -f mpeg clip.mpg
# 640x480, blue with a red middle half: where the picture lies and how large it is shows on the screen.
framed='color=c=blue:size=640x480:rate=25:duration=4[b];color=c=red:size=320x240:rate=25:duration=4[r];[b][r]overlay=160:120'
[ -s framed.avi ] || ff -f lavfi -i "$framed" -c:v msvideo1 framed.avi
[ -s framed.mp4 ] || ff -f lavfi -i "$framed" -c:v libx264 -pix_fmt yuv420p -g 5 framed.mp4
[ -s sound.wav ] || ff -f lavfi -i sine=frequency=440:duration=1 sound.wav
[ -s sound.avi ] || ff -f lavfi -i testsrc=size=64x48:rate=10:duration=1 -f lavfi -i sine=frequency=440:duration=1 \
  -c:v msvideo1 -c:a pcm_s16le -shortest sound.avi
[ -s 'with blank.avi' ] || cp clip.avi 'with blank.avi'
: > empty.avi
printf 'this is not a movie\n' > text.avi
head -c 1000 clip.avi > truncated.avi
mkdir -p folder.avi
# A named pipe: while a test holds it open for writing and writes nothing, the MPEG device's open of it never
# returns, as a device stuck in an open never does.
[ -p fifo.mpg ] || mkfifo fifo.mpg
# The asymmetric clips of the exact-picture cases, the same as the player's tests use.
bash "$here/../mf/make_quadrants.sh" .
