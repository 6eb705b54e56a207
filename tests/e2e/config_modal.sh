#!/usr/bin/env bash
# "/c": the window in the foreground owns the settings dialog and stays disabled until the dialog closes, by
# OK, Cancel, Esc or the close box; the dialog is centred over it.
. "$(dirname "${BASH_SOURCE[0]}")/config_common.bash"

for way in cancel esc closebox; do
  drive modal "$way"
  [ ! -e "$ini" ] || e2e_fail "modal $way wrote a settings file"
done
drive modal ok
grep -aq "^\[$section\]" "$ini" && grep -aq '^Timer=60' "$ini" || e2e_fail "modal OK did not save"
echo "ok: modal OK saved the dialog's keys"
