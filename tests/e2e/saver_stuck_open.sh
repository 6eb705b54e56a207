#!/usr/bin/env bash
# A movie whose open never returns (a named pipe named .mpg, which this script holds open for writing and
# never writes to) first in the list: the window covers the screen at once, the good movie after it plays once
# the helper trying the pipe has been given up, a key ends the saver while the helper has the pipe (far sooner
# than the helper's time for it), the process ends with exit code 0, and no process of the run outlives it. A
# saver that is killed takes its helper with it. That the helper has the pipe is read from its debug output,
# which names each file it is handed.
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
no_run_process() { [ -z "$(run_processes)" ]; }
# The helper's debug output comes through Wine's exception trace (warn+seh) into the saver's log.
export SAVER_WINEDEBUG=err+all,warn+seh
pipe_handed() { grep -aq 'OutputDebugStringA "trial-open: .*stuck\.mpg' "$dir/saver-start.log"; }

# 1. The key while the helper has the pipe.
saver_start "$dir"
saver_wait_colour W 5 || e2e_fail "the window did not show its colour while the first file was tried"
e2e_poll 30 pipe_handed || e2e_fail "the pipe never reached a helper"
# The good movie has not come: the pipe is still being tried.
[ "$(saver_centre)" = W ] || e2e_fail "the pipe was not tried (the centre shows $(saver_centre))"
saver_key_press space
pressed=$(now_ms)
e2e_poll 60 saver_gone || e2e_fail "a key did not end the saver"
took=$(($(now_ms) - pressed))
wait "$SAVER_PID" && rc=0 || rc=$?
echo "ended ${took} ms after the key, exit code $rc"
[ "$rc" -eq 0 ] || e2e_fail "the saver ended with exit code $rc"
e2e_poll 15 no_run_process || e2e_fail "processes of the run outlived the saver: $(ps -o pid,args -p "$(run_processes | paste -sd,)")"

# 2. Left alone, the pipe costs its entry after the helper's time is up, and the good movie plays.
saver_start "$dir"
started=$(now_ms)
saver_wait_colour R 60 || e2e_fail "the good movie after the pipe did not play"
waited=$(($(now_ms) - started))
echo "the good movie played ${waited} ms after the window"
# Not before the helper's 10 s for the pipe were up: the pipe was tried, not taken for a missing file.
[ "$waited" -ge 8000 ] || e2e_fail "the good movie came before the pipe's trial could have ended"
# The key in the first run ended the saver in a fraction of what waiting for the helper costs in this one.
[ $((took * 4)) -le "$waited" ] || e2e_fail "the key took ${took} ms to end the saver, the helper's time ${waited} ms"
saver_key_press space
e2e_poll 30 saver_gone || e2e_fail "a key did not close the saver"
wait "$SAVER_PID" && rc=0 || rc=$?
[ "$rc" -eq 0 ] || e2e_fail "the saver ended with exit code $rc after the good movie"
e2e_poll 15 no_run_process || e2e_fail "processes of the run outlived the saver"

# 3. A saver killed while its helper has the pipe: the job it put the helper into ends the helper too.
saver_start "$dir"
e2e_poll 30 pipe_handed || e2e_fail "the pipe never reached a helper"
[ -n "$(helpers)" ] || e2e_fail "no helper process is running"
kill -KILL "$SAVER_PID"
e2e_poll 15 no_run_process || e2e_fail "the helper outlived the killed saver: $(helpers)"
echo "PASS"
