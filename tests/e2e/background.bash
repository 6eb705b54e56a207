# Shared by the background_*.sh scripts: pictures of known colours made at test time, a saver run over a settings
# file beside a private copy of Cinelle.scr, and the colours of the Xvfb screen read at chosen points.
# shellcheck source=tests/e2e/lib.bash
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"

bg_dir=$(e2e_workdir)
bg_pid=
bg_cleanup() {
  if [ -n "$bg_pid" ] && kill -0 "$bg_pid" 2>/dev/null; then kill "$bg_pid" 2>/dev/null || true; fi
  rm -rf "$bg_dir"
}
trap bg_cleanup EXIT

# The Windows path of a file in the work folder (inside the prefix's drive C).
bg_winpath() {
  local rel=${bg_dir#"$WINEPREFIX/drive_c/"}/$1
  echo "C:\\${rel//\//\\}"
}

# A picture in quarters: top left red, top right lime, bottom left blue, bottom right yellow.
#   bg_quarters FILE WIDTH HEIGHT
bg_quarters() {
  local file=$1 w=$2 h=$3
  convert -size "${w}x${h}" xc:red \
    -fill lime -draw "rectangle $((w / 2)),0 $((w - 1)),$((h / 2 - 1))" \
    -fill blue -draw "rectangle 0,$((h / 2)) $((w / 2 - 1)),$((h - 1))" \
    -fill yellow -draw "rectangle $((w / 2)),$((h / 2)) $((w - 1)),$((h - 1))" \
    -type TrueColor "BMP3:$bg_dir/$file"
}

# One colour; the format follows the extension (BMP3: for .bmp and its aliases).
#   bg_solid FILE WIDTH HEIGHT COLOUR
bg_solid() {
  local file=$1 out
  case "${file,,}" in
    *.bmp | *.dib | *.rle) out="BMP3:$bg_dir/$file" ;;
    *) out="$bg_dir/$file" ;;
  esac
  convert -size "$2x$3" "xc:$4" -type TrueColor -quality 95 "$out"
}

# The settings file beside the executable: the user's section (Wine gives the Unix login as the Windows one)
# with the KEY=VALUE lines given.
bg_settings() {
  {
    printf '[UserName=%s]\r\n' "$(id -un)"
    local line
    for line in "$@"; do printf '%s\r\n' "$line"; done
  } >"$bg_dir/Cinelle.ini"
}

# The size of the screen the saver covers: Xvfb's, unless a test on another display says otherwise first.
: "${bg_screen:=1024x768}"
bg_saver_window() {
  xwininfo -root -children | awk -v at=" ${bg_screen}+0+0 " '/"cinelle.scr"/ && index($0, at) { print $1; exit }'
}

# Starts the saver full screen and waits for its window.
bg_start() {
  # The root keeps whatever an earlier window left on it: clear it, so that no old picture passes for a new one.
  xsetroot -solid black
  # Wine answers the screen centre for the cursor until the pointer first moves over one of its windows.
  local w=${bg_screen%x*} h=${bg_screen#*x}
  xdotool mousemove $((w / 2)) $((h / 2))
  (cd "$bg_dir" && exec wine ./Cinelle.scr /s) &
  bg_pid=$!
  e2e_poll 60 bg_has_window || e2e_fail "no saver window"
}
bg_has_window() { [ -n "$(bg_saver_window)" ]; }

# The colours at the points, as RRGGBB, of one screenshot.
#   bg_colours X,Y ...
bg_colours() {
  local format='' p
  for p in "$@"; do format+="%[hex:p{$p}] "; done
  import -silent -window root "$bg_dir/shot.png"
  convert "$bg_dir/shot.png" -format "$format" info:
}

# Whether every point shows its colour, each channel within TOLERANCE (default 0; a JPEG needs a few).
#   bg_shows "X,Y=RRGGBB ..." [TOLERANCE]
bg_shows() {
  local -a points=() want=()
  local pair
  for pair in $1; do
    points+=("${pair%=*}")
    want+=("${pair#*=}")
  done
  bg_seen=$(bg_colours "${points[@]}")
  local -a seen
  read -r -a seen <<<"$bg_seen"
  local tol=${2:-0} i c d
  for i in "${!want[@]}"; do
    [[ ${seen[i]:-} =~ ^[0-9A-Fa-f]{6}$ ]] || return 1
    for c in 0 2 4; do
      d=$((16#${want[i]:c:2} - 16#${seen[i]:c:2}))
      [ "${d#-}" -le "$tol" ] || return 1
    done
  done
}

# Waits until the screen shows the colours, or fails naming what it showed.
#   bg_expect DEADLINE "X,Y=RRGGBB ..." [TOLERANCE] [WHAT]
bg_expect() {
  e2e_poll "$1" bg_shows "$2" "${3:-0}" || e2e_fail "${4:-the screen}: wanted $2, saw $bg_seen"
  echo "ok: ${4:-the screen} shows $2"
}

# Closes the saver with a key, as a user would, and waits for its process to end.
bg_close() {
  # Without a window manager X input reaches a Wine window only once it has the focus.
  e2e_poll 20 bg_focus || e2e_fail "the saver window could not be given the focus"
  xdotool key space
  e2e_poll 30 bg_ended || e2e_fail "the saver did not end after a key"
  wait "$bg_pid" || true
  bg_pid=
}
bg_focus() {
  local id
  id=$(bg_saver_window)
  [ -n "$id" ] && xdotool windowfocus --sync "$id" 2>/dev/null
}
bg_ended() { ! kill -0 "$bg_pid" 2>/dev/null; }

# The value of a key in the settings file.
bg_setting() { tr -d '\r' <"$bg_dir/Cinelle.ini" | sed -n "s/^$1=//p"; }
