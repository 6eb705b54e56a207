# Shared by the saver's end-to-end scripts (sourced after lib.bash): coloured sample movies, a settings file
# for this user, starting Cinelle.scr /s and watching the colour at the centre of the screen.

SAVER_PID=
SAVER_USER=$(id -un)
# The X screen's size (CINELLE_SCREEN), which the saver's window covers, and its centre, where Wine puts the
# pointer until it first moves over a window of Wine's.
SAVER_SCREEN=${CINELLE_SCREEN:-1024x768x24}
SAVER_SCREEN=${SAVER_SCREEN%x*}
SAVER_CX=$((${SAVER_SCREEN%x*} / 2))
SAVER_CY=$((${SAVER_SCREEN#*x} / 2))

saver_cleanup() {
  if [ -n "$SAVER_PID" ] && kill -0 "$SAVER_PID" 2>/dev/null; then kill "$SAVER_PID" 2>/dev/null || true; fi
}

# saver_movie <file> <colour> [seconds]: a 64x48 AVI of one colour, 10 frames a second.
saver_movie() {
  ffmpeg -v error -y -nostdin -f lavfi -i "color=c=$2:size=64x48:rate=10:duration=${3:-3}" -c:v msvideo1 "$1"
}

# The Windows form of a path inside the prefix's drive C.
saver_winpath() {
  local rel=${1#"$WINEPREFIX/drive_c/"}
  printf 'C:\\%s' "${rel//\//\\}"
}

# saver_ini <dir> <lines...>: the settings file beside the copy of Cinelle.scr, one section for this user.
saver_ini() {
  local dir=$1; shift
  { printf '[UserName=%s]\r\n' "$SAVER_USER"; local l; for l in "$@"; do printf '%s\r\n' "$l"; done; } > "$dir/Cinelle.ini"
}

# A key of the settings file, as the file holds it.
saver_key() { tr -d '\r' < "$1/Cinelle.ini" | sed -n "s/^$2=//p" | head -1; }

saver_window() { xwininfo -root -children | awk -v at="$SAVER_SCREEN+0+0" '/"cinelle.scr"/ && index($0, at) {print $1; exit}'; }
saver_has_window() { [ -n "$(saver_window)" ]; }
saver_alive() { kill -0 "$SAVER_PID" 2>/dev/null; }
saver_gone() { ! saver_alive; }
# After saver_gone: the saver's process ended with exit code 0.
saver_ended_clean() {
  local rc=0
  wait "$SAVER_PID" || rc=$?
  [ "$rc" -eq 0 ] || e2e_fail "the saver ended with exit code $rc"
}

# saver_start <dir> [switch]: starts the copy with the pointer at the centre and waits for its window; Wine's
# output goes to the file SAVER_LOG names, when set, and otherwise to one in <dir> that a failed start shows.
saver_start() {
  local log=${SAVER_LOG:-$1/saver-start.log}
  # The root keeps whatever an earlier window left on it until it is cleared.
  xsetroot -solid black
  xdotool mousemove $SAVER_CX $SAVER_CY
  if [ -n "${SAVER_LOG:-}" ]; then
    wine "$1/Cinelle.scr" "${2:-/s}" >"$log" 2>&1 &
  else
    WINEDEBUG=${SAVER_WINEDEBUG:-err+all,+timestamp} wine "$1/Cinelle.scr" "${2:-/s}" >"$log" 2>&1 &
  fi
  SAVER_PID=$!
  e2e_poll 60 saver_has_window || { saver_start_report "$log"; e2e_fail "no saver window within 60 s"; }
  # Without a window manager, X input reaches a Wine window only once it has the focus.
  e2e_poll 20 saver_focus || e2e_fail "the saver window could not be given the focus"
}

# What a start that found no window left behind: the process, the top-level windows and Wine's output.
saver_start_report() {
  local state rc=0
  if saver_alive; then state="is still running"; else wait "$SAVER_PID" || rc=$?; state="ended with status $rc"; fi
  {
    echo "the saver (pid $SAVER_PID) $state"
    echo "top-level windows:"; xwininfo -root -children 2>&1 | sed -n '/child/,$p' | head -20 || true
    echo "Wine processes:"; ps -eo pid,etimes,stat,args | grep -i '[w]ine\|[.]exe\|[.]scr' | head -20 || true
    echo "Wine's output ($1):"; tail -n 40 "$1" 2>/dev/null || true
  } | sed 's/^/  /' >&2
}

# The window found may be replaced while the saver starts; then the next look finds the new one.
saver_focus() {
  local win
  win=$(saver_window)
  [ -n "$win" ] && xdotool windowfocus --sync "$win" 2>/dev/null
}

# The colour at the centre of the screen, as one letter: R, G, B, Y (yellow), W (white), K (black) or ? (anything
# else).
saver_centre() {
  local px r g b
  px=$(import -silent -window root -crop 1x1+$SAVER_CX+$SAVER_CY -depth 8 txt:- 2>/dev/null | tail -1 |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p')
  read -r r g b <<<"$px"
  if [ -z "$r" ]; then echo '?'; return; fi
  if [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 200 ]; then echo W
  elif [ "$r" -lt 60 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ]; then echo K
  elif [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]; then echo R
  elif [ "$g" -gt 100 ] && [ "$r" -lt 90 ] && [ "$b" -lt 90 ]; then echo G
  elif [ "$b" -gt 150 ] && [ "$r" -lt 90 ] && [ "$g" -lt 90 ]; then echo B
  elif [ "$r" -gt 150 ] && [ "$g" -gt 150 ] && [ "$b" -lt 90 ]; then echo Y
  else echo '?'; fi
}

# saver_watch <seconds> <pattern>: samples the centre until the sequence of movie colours seen (repeats and
# the background W, black K before the first paint and unclear samples left out; each colour seen twice in
# a row) matches the extended regular expression, or the time is up. Prints the sequence.
saver_watch() {
  local end=$((SECONDS + $1)) seq='' last='' prev='' c
  while [ $SECONDS -lt $end ]; do
    c=$(saver_centre)
    # A colour counts once two samples in a row show it: a panel shown again can flash its old content.
    if [ "$c" = "$prev" ]; then
      case $c in R|G|B|Y) [ "$c" != "$last" ] && { seq+=$c; last=$c; } ;; esac
    fi
    prev=$c
    [[ $seq =~ $2 ]] && break
    sleep 0.1
  done
  echo "$seq"
}

# Waits until the centre shows the colour, for at most the seconds given.
saver_wait_colour() {
  local end=$((SECONDS + $2))
  while [ $SECONDS -lt $end ]; do
    [ "$(saver_centre)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

saver_key_press() { xdotool key "${1:-space}"; }
