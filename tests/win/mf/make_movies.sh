#!/usr/bin/env bash
# Makes the clips the Media Foundation player's tests open, into the folder given: one solid colour each, so
# that the screen tells which one shows, and files that must fail to open. Run by CTest before those tests.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=$1
mkdir -p "$out"
cd "$out"
ff() { ffmpeg -v error -y -nostdin "$@"; }
# 2 s, 160x120, 25 frames a second, a key frame every 5 frames, with a 440 Hz tone.
clip() {  # clip <file> <colour> <video codec options...>
  local file=$1 colour=$2
  shift 2
  [ -s "$file" ] || ff -f lavfi -i "color=c=$colour:size=160x120:rate=25:duration=2" \
    -f lavfi -i sine=frequency=440:duration=2 "$@" -pix_fmt yuv420p -g 5 -c:a aac -shortest "$file"
}
clip h264.mp4 red -c:v libx264
clip h264.mov lime -c:v libx264
clip h264.mkv blue -c:v libx264
clip hevc.mp4 yellow -c:v libx265 -x265-params log-level=error -tag:v hvc1
# Four colours, one a quadrant, for a picture that must show upright and unmirrored.
bash "$here/make_quadrants.sh" "$out"
# A clip whose halves differ: red for its first 2 seconds, blue for its last 2.
[ -s halves.mp4 ] || ff -f lavfi -i "color=c=red:size=160x120:rate=25:duration=2[a];color=c=blue:size=160x120:rate=25:duration=2[b];[a][b]concat=n=2:v=1" \
  -c:v libx264 -pix_fmt yuv420p -g 5 halves.mp4
# 1 s, red, no sound: one movie after another in little time, with nothing of the audio renderer's own.
# The same halves with a tone throughout: a movie whose sound device may go away.
[ -s halves_sound.mp4 ] || ff -f lavfi -i "color=c=red:size=160x120:rate=25:duration=2[a];color=c=blue:size=160x120:rate=25:duration=2[b];[a][b]concat=n=2:v=1" \
  -f lavfi -i sine=frequency=440:duration=4 -c:v libx264 -pix_fmt yuv420p -g 5 -c:a aac -shortest halves_sound.mp4
[ -s silent.mp4 ] || ff -f lavfi -i "color=c=red:size=160x120:rate=25:duration=1" -c:v libx264 -pix_fmt yuv420p -g 5 \
  silent.mp4
# 10-bit HEVC (Main10, as recent phones record), blue: decoders deliver it as P010, which only the video processor
# converts.
[ -s main10.mp4 ] || ff -f lavfi -i "color=c=blue:size=160x120:rate=25:duration=2" -c:v libx265 \
  -x265-params log-level=error -pix_fmt yuv420p10le -tag:v hvc1 main10.mp4
[ -s sound.m4a ] || ff -f lavfi -i sine=frequency=440:duration=2 -c:a aac sound.m4a
# Files no player can open: cut in the middle of its data, without its index, and not a movie at all.
[ -s truncated.mp4 ] || head -c "$(( $(stat -c %s h264.mp4) / 3 ))" h264.mp4 > truncated.mp4
if [ ! -s no_moov.mp4 ]; then
  ff -i h264.mp4 -c copy -movflags +faststart -f mp4 faststart.tmp.mp4
  python3 - faststart.tmp.mp4 no_moov.mp4 <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
out, i = b'', 0
while i + 8 <= len(data):
    size, kind = struct.unpack('>I4s', data[i:i + 8])
    if size < 8:
        break
    if kind != b'moov':
        out += data[i:i + size]
    i += size
open(sys.argv[2], 'wb').write(out)
PY
  rm -f faststart.tmp.mp4
fi
printf 'this is not a movie\n' > text.mp4
# The asymmetric clips of the exact-picture cases.
bash "$here/make_quadrants.sh" .
