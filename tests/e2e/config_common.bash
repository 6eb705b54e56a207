# Shared by the settings-dialog scripts: the driver program, the settings file beside a private Cinelle.scr,
# and the section of the user Wine runs as.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
driver=$CINELLE_BINARY_DIR/e2e-driver/config_driver.exe
[ -f "$driver" ] || e2e_fail "no $driver (build the target config_driver)"
dir=$(e2e_workdir)
trap 'rm -rf "$dir"' EXIT
ini=$dir/Cinelle.ini
scr=$(winepath -w "$dir/Cinelle.scr" 2>/dev/null)
section="UserName=$(id -un)"

# Runs one scenario of the driver; its checks go to the log, a failed one fails the script.
drive() {
  echo "== config_driver $*"
  local rc=0
  WINEDEBUG=err+all timeout 180 wine "$driver" "$@" "$scr" 2>"$dir/wine.err" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "Wine's errors:" >&2; tail -n 30 "$dir/wine.err" >&2
    e2e_fail "config_driver $* failed (exit status $rc)"
  fi
}
# Writes the settings file from lines (CR LF added).
put_ini() { printf '%s\r\n' "$@" >"$ini"; }
# The text of a section as the store writes it: header, lines, blank line.
section_text() {
  local name=$1; shift
  printf '[%s]\r\n' "$name"
  printf '%s\r\n' "$@"
  printf '\r\n'
}
expect_file() {  # expect_file <expected text file> <what>
  cmp -s "$1" "$ini" || { diff <(tr -d '\r' <"$1") <(tr -d '\r' <"$ini") >&2 || true; e2e_fail "$2"; }
  echo "ok: $2"
}
