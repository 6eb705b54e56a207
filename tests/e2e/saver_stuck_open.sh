#!/usr/bin/env bash
# A movie whose open never returns (a named pipe named .mpg, which this script holds open for writing and
# never writes to) first in the list: the window
# covers the screen at once, the good movie after it plays once the helper trying the pipe has been given up, a
# key ends the saver within one second while the pipe is being tried, the process ends with exit code 0, and no
# process of the run outlives it. A saver that is killed takes its helper with it.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; exec 3>&-; rm -rf "$dir"' EXIT

saver_movie "$dir/red.avi" red 30
mkfifo "$dir/stuck.mpg"
# Read and write: the open returns at once here, and the MPEG device's read of the pipe then waits for ever.
exec 3<>"$dir/stuck.mpg"
w=$(saver_winpath "$dir")
saver_ini "$dir" "MovieFiles=$w\\stuck.mpg,$w\\red.avi" "Color=clWhite"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The processes of this run: the saver and its helpers, whose command lines name the run's folder.
run_processes() { pgrep -f "$(basename "$dir")[/\\\\]Cinelle.scr" || true; }
helpers() { pgrep -f "$(basename "$dir")[/\\\\]Cinelle.scr.* /trial-open" || true; }
has_helper() { [ -n "$(helpers)" ]; }
no_run_process() { [ -z "$(run_processes)" ]; }

# 1. The key while the pipe is being tried.
saver_start "$dir"
saver_wait_colour W 5 || e2e_fail "the window did not show its colour while the first file was tried"
e2e_poll 10 has_helper || e2e_fail "no helper is trying the first file"
# The good movie has not come: the pipe is still being tried.
[ "$(saver_centre)" = W ] || e2e_fail "the pipe was not tried (the centre shows $(saver_centre))"
saver_key_press space
pressed=$(now_ms)
while saver_alive; do
  [ $(($(now_ms) - pressed)) -lt 5000 ] || e2e_fail "a key did not end the saver within 5 s"
  sleep 0.02
done
took=$(($(now_ms) - pressed))
wait "$SAVER_PID" && rc=0 || rc=$?
echo "ended ${took} ms after the key, exit code $rc"
[ "$took" -le 1000 ] || e2e_fail "the saver took ${took} ms to end after the key"
[ "$rc" -eq 0 ] || e2e_fail "the saver ended with exit code $rc"
e2e_poll 1 no_run_process || e2e_fail "processes of the run outlived the saver: $(ps -o pid,args -p "$(run_processes | paste -sd,)")"

# 2. Left alone, the pipe costs its entry after the helper's time is up, and the good movie plays.
saver_start "$dir"
started=$SECONDS
saver_wait_colour R 40 || e2e_fail "the good movie after the pipe did not play"
echo "the good movie played $((SECONDS - started)) s after the window"
# Not before the helper's 10 s for the pipe were up: the pipe was tried, not taken for a missing file.
[ $((SECONDS - started)) -ge 8 ] || e2e_fail "the good movie came before the pipe's trial could have ended"
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
e2e_poll 1 no_run_process || e2e_fail "processes of the run outlived the saver"

# 3. A saver killed while its helper is stuck: the job it put the helper into ends the helper too.
saver_start "$dir"
e2e_poll 10 has_helper || e2e_fail "no helper is trying the first file"
kill -KILL "$SAVER_PID"
e2e_poll 10 no_run_process || e2e_fail "the helper outlived the killed saver: $(helpers)"
echo "PASS"
