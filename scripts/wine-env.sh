# Sourced by the scripts that start Windows programs: a display and a Wine prefix of their own.
#   cinelle_display           sets DISPLAY to a live X server, starting Xvfb when there is none
#   cinelle_prefix <tree>     sets WINEPREFIX to <tree>/wineprefix and prepares it once, and PULSE_RUNTIME_PATH
#                             to the tree's audio server (scripts/pulse start <tree>)

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

cinelle_display_alive() { [ -n "${1:-}" ] && xdpyinfo -display "$1" >/dev/null 2>&1; }

# An Xvfb whose number is derived from a key (the prefix path), so each tree keeps its own and reuses it.
cinelle_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${CINELLE_OWN_DISPLAY:-}" ] && cinelle_display_alive "$DISPLAY"; then return 0; fi
  local key=${1:-default}
  local n=$(( 90 + $(printf '%s' "$key" | cksum | cut -d' ' -f1) % 400 ))
  if ! cinelle_display_alive ":$n"; then
    rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
    (setsid Xvfb ":$n" -screen 0 "${CINELLE_SCREEN:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &)
    local i
    for i in $(seq 1 100); do cinelle_display_alive ":$n" && break; sleep 0.1; done
    cinelle_display_alive ":$n" || { echo "wine-env: Xvfb :$n did not start" >&2; return 1; }
  fi
  export DISPLAY=":$n"
}

cinelle_prefix() {
  local tree=$1
  mkdir -p "$tree"
  export WINEPREFIX=${CINELLE_WINEPREFIX:-$(cd "$tree" && pwd)/wineprefix}
  PULSE_RUNTIME_PATH="$(cd "$tree" && pwd)/pulse"
  export PULSE_RUNTIME_PATH
  cinelle_display "$WINEPREFIX"
  [ -f "$WINEPREFIX/.cinelle-ready-3" ] && return 0
  (
    flock 9
    [ -f "$WINEPREFIX/.cinelle-ready-3" ] && exit 0
    wineboot -i >/dev/null 2>&1
    # Japanese captions in frames Wine draws itself (screenshots): link the caption font to IPA Gothic.
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
      /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f >/dev/null 2>&1
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v 'Tahoma Bold' \
      /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f >/dev/null 2>&1
    # Wine draws window frames itself and does not wait about 2 s for a window manager at every hide.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    # MPEG video goes through Direct3D, whose OpenGL path shows no picture on Xvfb; the GDI path does.
    wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /t REG_SZ /d gdi /f >/dev/null 2>&1
    # The settings reach the disk when the server ends. A server kept up on purpose (scripts/bench-saver keeps
    # its own) would never end by itself.
    timeout 120 wineserver -w || wineserver -k
    touch "$WINEPREFIX/.cinelle-ready-3"
  ) 9>"$tree/.wineprefix.lock"
}
