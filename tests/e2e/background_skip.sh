#!/usr/bin/env bash
# Pictures that cannot be shown are skipped at once and silently: a file that does not exist and a PNG (an
# extension the picture loader does not know) come first; the third entry, a bitmap named ".DIB" (known to the
# saver in any letter case), is what the screen shows.
# shellcheck source=tests/e2e/background.bash
. "$(dirname "${BASH_SOURCE[0]}")/background.bash"

bg_solid notes.png 200 100 magenta
bg_solid shown.DIB 200 100 magenta
bg_settings UseImage=1 Color=clTeal \
  "ImageFiles=$(bg_winpath missing.bmp),$(bg_winpath notes.png),$(bg_winpath shown.DIB)"
bg_start
# 200 x 100 centred on 1024 x 768: (412, 334) to (611, 433).
bg_expect 30 "412,334=FF00FF 611,433=FF00FF 411,334=008080 612,433=008080 412,333=008080 611,434=008080" 0 \
  "the third picture"
bg_close
