#!/usr/bin/env bash
# A damaged MP4 that crashes Media Foundation's source, or holds it for ever, costs its entry and the trial
# helper, never the saver: the damaged file never shows, the next movie plays, and the saver ends on a key with
# exit code 0. The damage is the test build's fault switch (media/mf_trial_win.cpp): the MP4 itself is a valid
# blue clip, so that a saver that opened it without the helper's trial would show it. Wine's trace tells which
# process resolved it and which one crashed. Two runs that crash, one that hangs.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
finish() {
  local rc=$?
  saver_cleanup
  if [ "$rc" -ne 0 ] && [ -f "$dir/saver-start.log" ]; then
    cp "$dir/saver-start.log" "$CINELLE_BINARY_DIR/saver_mf_trial_crash.wine.log"
    echo "Wine's output and trace: $CINELLE_BINARY_DIR/saver_mf_trial_crash.wine.log" >&2
  fi
  rm -rf "$dir"
}
trap finish EXIT

bash "$CINELLE_SOURCE_DIR/tests/win/mf/make_movies.sh" "$dir" >/dev/null
ffmpeg -v error -y -nostdin -f lavfi -i "color=c=blue:size=160x120:rate=25:duration=3" -c:v libx264 \
  -pix_fmt yuv420p -g 5 "$dir/damaged.mp4"
w=$(saver_winpath "$dir")
saver_ini "$dir" "MovieFiles=$w\\damaged.mp4,$w\\h264.mp4" "Color=clWhite"

export SAVER_WINEDEBUG=+pid,+mfplat,+seh
log=$dir/saver-start.log
# The processes, as Wine's trace names them, that resolved the damaged MP4: the helper's trial resolves
# synchronously, the saver's player asynchronously.
resolvers() {  # resolvers <the resolver's call>
  { grep -a "trace:mfplat:source_resolver_$1 .*damaged\\.mp4" "$log" 2>/dev/null || true; } | cut -d: -f1 |
    sort -u | tr '\n' ' '
}

for fault in crash crash hang; do
  if [ "$fault" = crash ]; then
    export CINELLE_TEST_MF_CRASH=damaged.mp4; unset CINELLE_TEST_MF_HANG
  else
    export CINELLE_TEST_MF_HANG=damaged.mp4; unset CINELLE_TEST_MF_CRASH
  fi
  saver_start "$dir"
  seq=$(saver_watch 40 'R')
  trial=$(resolvers CreateObjectFromURL) own=$(resolvers BeginCreateObjectFromURL)
  echo "$fault: colours seen '$seq'; the damaged MP4 tried in process(es) '$trial', opened by the saver in '$own'"
  [ "$seq" = R ] || e2e_fail "$fault: expected the red movie after the damaged one and nothing else; saw '$seq'"
  [ -n "$trial" ] || e2e_fail "$fault: the damaged MP4 was never tried in the helper"
  [ -z "$own" ] || e2e_fail "$fault: the saver opened the damaged MP4 itself"
  if [ "$fault" = crash ]; then
    pid=${trial%% *}
    grep -aq "^$pid:[0-9a-f]*:trace:seh:dispatch_exception code=c0000005 " "$log" ||
      e2e_fail "crash: the process that tried the damaged MP4 ($pid) did not crash"
    ! grep -aq "start_debugger" "$log" || e2e_fail "crash: a debugger was started for the crash"
  fi
  saver_alive || e2e_fail "$fault: the saver went down"
  saver_key_press space
  e2e_poll 30 saver_gone || e2e_fail "$fault: a key did not end the saver"
  saver_ended_clean
done
echo "PASS"
