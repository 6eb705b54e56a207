#!/usr/bin/env bash
# The password-change switch ends at once with exit code 0: Wine, like every system after Windows Me, has no
# password provider, so nothing is shown and no message loop runs. A failure at the start that nothing catches
# ends the process with exit code 1.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
dir=$(e2e_workdir)
trap 'rm -rf "$dir"' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# What a Wine program that does nothing costs on this machine now: "at once" is measured against it.
start=$(now_ms)
timeout 60 wine cmd /c exit 0 || e2e_fail "Wine's own command interpreter did not run"
bare=$(($(now_ms) - start))
for args in "/a" "/a 120" "-A"; do
  start=$(now_ms)
  # shellcheck disable=SC2086
  timeout 60 wine "$dir/Cinelle.scr" $args
  rc=$?
  took=$(($(now_ms) - start))
  [ $rc -eq 0 ] || e2e_fail "Cinelle.scr $args ended with $rc"
  echo "Cinelle.scr $args: exit 0 in $took ms, a program that does nothing in $bare ms"
  [ "$took" -le $((bare * 4 + 2000)) ] || e2e_fail "Cinelle.scr $args took $took ms, a program that does nothing $bare ms"
done
[ ! -e "$dir/Cinelle.ini" ] || e2e_fail "the password switch wrote a settings file"

# A failure nothing inside catches ends the process with exit code 1 (the runtime's terminate would end it with
# 3). A display that names no X server leaves Wine without a graphics driver, so the settings dialog's first
# window cannot be made.
rc=0
DISPLAY=:987 timeout 60 wine "$dir/Cinelle.scr" /c || rc=$?
[ $rc -eq 1 ] || e2e_fail "Cinelle.scr /c without a display ended with $rc, not 1"
echo "Cinelle.scr /c without a display: exit 1"
