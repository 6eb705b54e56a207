# Shared by the saver_never_waits_*.sh scripts (sourced after lib.bash and saver_lib.bash): an input that ends the
# saver (a key, a left button, a 5-pixel move), sent to a saver that is waiting for something that never comes,
# and the time until its window is gone.

# nw_input_to_gone <key|button|move>: sends the input for the saver (through the driver, which times the window's
# end from inside Wine) and adds the milliseconds until the window is hidden or gone to NW_TIMES and to
# NW_TIMES_<input>; then waits for the process and fails on an exit code but 0.
NW_TIMES=() NW_TIMES_key=() NW_TIMES_button=() NW_TIMES_move=()
# The inputs in the order the runs take them.
NW_INPUTS=(key button move)
nw_driver=$CINELLE_BINARY_DIR/e2e-driver/key_to_gone.exe
[ -f "$nw_driver" ] || e2e_fail "no $nw_driver (build the target key_to_gone)"
nw_input_to_gone() {
  local input=$1 out=$dir/key_to_gone.out took rc=0 sent=0
  # Its output through a file: a command substitution would wait for Wine's server too.
  wine "$nw_driver" "$input" >"$out" 2>&1 || sent=$?
  [ "$sent" -ne 2 ] || e2e_fail "the $input did not end the saver: its window was still there 5 s later"
  took=$(tr -d '\r' <"$out" | tail -1)
  [[ $took =~ ^[0-9]+$ ]] || e2e_fail "the $input could not be timed: $(cat "$out")"
  NW_TIMES+=("$took")
  declare -n per_input=NW_TIMES_$input
  per_input+=("$took")
  e2e_poll 30 saver_gone || e2e_fail "the saver's process outlived its window by 30 s"
  wait "$SAVER_PID" || rc=$?
  [ "$rc" -eq 0 ] || e2e_fail "the saver ended with exit code $rc"
}

# nw_judge <what> <ms...>: the median of the runs within 100 ms of the key, and none over 500 ms.
nw_judge() {
  local what=$1; shift
  local median worst
  median=$(printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')
  worst=$(printf '%s\n' "$@" | sort -n | tail -1)
  echo "$what: window gone after (ms) $*; median $median, worst $worst"
  [ "$median" -le 100 ] || e2e_fail "$what: the window took a median of $median ms to go after the input"
  [ "$worst" -le 500 ] || e2e_fail "$what: one run took $worst ms to end after the input"
}

# nw_judge_inputs <what>: nw_judge for each input that had runs, then for all runs together.
nw_judge_inputs() {
  local input
  for input in "${NW_INPUTS[@]}"; do
    declare -n per_input=NW_TIMES_$input
    [ "${#per_input[@]}" -eq 0 ] || nw_judge "$1, $input" "${per_input[@]}"
  done
  nw_judge "$1, every input" "${NW_TIMES[@]}"
}

# nw_hold <fifo>: a process of its own holds the named pipe open for reading and writing and never writes: opens
# of it return, reads wait for ever. Not this shell: the saver would inherit the descriptor and seem to hold it.
NW_HOLDERS=()
nw_hold() {
  sleep 100000 <>"$1" &
  NW_HOLDERS+=($!)
}
nw_release() {
  local pid
  for pid in "${NW_HOLDERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  NW_HOLDERS=()
}

# The processes of this run whose Unix side holds the file open (a FIFO being read): proves the wait has begun.
# nw_holding <file> prints their pids.
nw_holding() {
  local pid
  for pid in $(pgrep -f "$(basename "$(dirname "$1")")[/\\\\]Cinelle.scr" || true); do
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF -- "$1"; then echo "$pid"; fi
  done
}
nw_held() { [ -n "$(nw_holding "$1")" ]; }
