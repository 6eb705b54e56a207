# Shared by the scripts that listen to what the saver plays (sourced after lib.bash): a sound server of the
# script's own, whose null sink is the only device Wine's processes of this script see, and the loudness of what
# reaches it. Of its own because the shared server hears every worktree's movies, and because a script may take
# its sink away.
#   sound_start        starts the server and exports PULSE_SERVER for what runs after it
#   sound_stop         ends it (the EXIT trap should call it)
#   sound_rms <s>      records the sink's output for <s> seconds and prints its RMS (16-bit samples)
#   sound_unplug       unloads the null sink: the device is gone
SOUND_DIR=
SOUND_SINK=cinelle_e2e

sound_answers() { pactl info >/dev/null 2>&1; }

sound_start() {
  SOUND_DIR=$(mktemp -d "${TMPDIR:-/tmp}/cinelle-sound.XXXXXX")
  PULSE_RUNTIME_PATH=$SOUND_DIR pulseaudio --system=false --daemonize=yes --exit-idle-time=-1 -n \
    --load="module-null-sink sink_name=$SOUND_SINK" \
    --load="module-native-protocol-unix socket=$SOUND_DIR/native" >"$SOUND_DIR/log" 2>&1 ||
    e2e_fail "the sound server did not start: $(cat "$SOUND_DIR/log")"
  export PULSE_SERVER=unix:$SOUND_DIR/native
  e2e_poll 10 sound_answers || e2e_fail "the sound server does not answer"
}

sound_stop() {
  [ -n "$SOUND_DIR" ] || return 0
  local pid
  pid=$(cat "$SOUND_DIR/pid" 2>/dev/null || true)
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  rm -rf "$SOUND_DIR"
  SOUND_DIR=
}

sound_rms() {
  local raw=$SOUND_DIR/recorded.raw
  timeout "$1" parec -d "$SOUND_SINK.monitor" --raw --format=s16le --channels=1 --rate=8000 >"$raw" || true
  python3 - "$raw" <<'EOF'
import math, struct, sys
data = open(sys.argv[1], 'rb').read()
n = len(data) // 2
samples = struct.unpack('<%dh' % n, data[:2 * n])
print(int(math.sqrt(sum(s * s for s in samples) / n)) if n else -1)
EOF
}

sound_unplug() {
  local module
  module=$(pactl list short modules | awk -v s="sink_name=$SOUND_SINK" 'index($0, s) {print $1; exit}')
  [ -n "$module" ] || e2e_fail "no null sink to unplug"
  pactl unload-module "$module"
}
