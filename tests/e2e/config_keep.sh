#!/usr/bin/env bash
# OK on an existing settings file rewrites the dialog's keys and keeps everything else: other sections, the
# saver's resume keys, the custom colours and keys nobody knows. Then the stored edge cases of the enabling
# rules, worked through the dialog.
. "$(dirname "${BASH_SOURCE[0]}")/config_common.bash"

{
  section_text "UserName=somebody else" MutePlay=0 Color=clRed
  section_text "$section" PrevMovie=C:\\m\\a.avi PrevImage= PrevMoviePos=42 MutePlay=0 \
    CustomColors=ColorA=123456,ColorB=FFFFFF Unknown=kept Color=clNavy
} >"$ini"
drive close ok
{
  section_text "UserName=somebody else" MutePlay=0 Color=clRed
  section_text "$section" PrevMovie=C:\\m\\a.avi PrevImage= PrevMoviePos=42 MutePlay=1 \
    CustomColors=ColorA=123456,ColorB=FFFFFF Unknown=kept Color=clNavy MovieFiles= RamdomMovie=0 Continue=0 \
    SaveSize=1 ScreenSize=0 RamdomSize=0 SaveSizeRate=100 ScreenSizeRate=100 RandomPos=0 UseImage=0 ImageFiles= \
    RamdomImage=0 ImageCenter=1 ImageArrange=0 ImageMagnify=0 ChangeTiming=1 TimerTiming=0 Timer=60 Monitors=0
} >"$dir/expected"
expect_file "$dir/expected" "OK kept the other section, the resume keys, CustomColors and the unknown key"

section_text "$section" 'MovieFiles=C:\m\only.avi' RamdomMovie=1 SaveSizeRate=1000 UseImage=0 ChangeTiming=0 \
  TimerTiming=1 Timer=1 >"$ini"
drive enabling
section_text "$section" 'MovieFiles=C:\m\only.avi' RamdomMovie=1 SaveSizeRate=400 UseImage=1 ChangeTiming=0 \
  TimerTiming=1 Timer=5 MutePlay=0 Continue=0 SaveSize=0 ScreenSize=1 RamdomSize=0 ScreenSizeRate=99 RandomPos=0 \
  ImageFiles= RamdomImage=0 Color=clBlack ImageCenter=1 ImageArrange=0 ImageMagnify=0 Monitors=0 >"$dir/expected"
expect_file "$dir/expected" "the edited edge cases were saved as shown"
