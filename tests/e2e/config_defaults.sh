#!/usr/bin/env bash
# The settings dialog without a settings file: it shows the defaults, OK writes the twenty keys in their order
# into a new file; Cancel, Esc and the close box write nothing, with or without a file.
. "$(dirname "${BASH_SOURCE[0]}")/config_common.bash"

for way in cancel esc closebox; do
  drive close "$way"
  [ ! -e "$ini" ] || e2e_fail "$way wrote a settings file"
  echo "ok: $way wrote no file"
done

drive defaults
section_text "$section" MovieFiles= RamdomMovie=0 MutePlay=0 Continue=0 SaveSize=1 ScreenSize=0 RamdomSize=0 \
  SaveSizeRate=100 ScreenSizeRate=100 RandomPos=0 UseImage=0 ImageFiles= RamdomImage=0 Color=clBlack \
  ImageCenter=1 ImageArrange=0 ImageMagnify=0 ChangeTiming=1 TimerTiming=0 Timer=60 Monitors=0 >"$dir/expected"
expect_file "$dir/expected" "OK wrote the twenty keys in order"

cp "$ini" "$dir/before"
for way in cancel esc closebox; do
  drive close "$way"
  expect_file "$dir/before" "$way left the file as it was"
done
