# Shared by the end-to-end scripts: a Wine prefix and display for the build tree, a private copy of
# Cinelle.scr per test (its settings file lies beside it), and polling with deadlines.
set -euo pipefail
: "${CINELLE_SOURCE_DIR:?}" "${CINELLE_BINARY_DIR:?}" "${CINELLE_SCR:?}"
. "$CINELLE_SOURCE_DIR/scripts/wine-env.sh"
cinelle_prefix "$CINELLE_BINARY_DIR"

e2e_fail() { echo "FAIL: $*" >&2; exit 1; }
# A command that ends the script through set -e says which one it was, also inside functions and $(...).
set -E
trap 'echo "FAIL: ${BASH_SOURCE[0]##*/} line $LINENO: '"'"'$BASH_COMMAND'"'"' ended with $?" >&2' ERR

# A fresh folder inside the prefix's drive C holding a copy of the executable; prints its Unix path.
e2e_workdir() {
  local dir
  dir=$(mktemp -d "$WINEPREFIX/drive_c/e2e.XXXXXX")
  cp "$CINELLE_SCR" "$dir/Cinelle.scr"
  echo "$dir"
}

# Waits until a command succeeds or the deadline (seconds) passes.
e2e_poll() {
  local deadline=$1; shift
  local end=$((SECONDS + deadline))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}
