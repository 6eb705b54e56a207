#!/usr/bin/env bash
# The password-change switch ends at once with exit code 0: Wine, like every system after Windows Me, has no
# password provider, so nothing is shown and no message loop runs.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
dir=$(e2e_workdir)
trap 'rm -rf "$dir"' EXIT

for args in "/a" "/a 120" "-A"; do
  start=$SECONDS
  # shellcheck disable=SC2086
  timeout 60 wine "$dir/Cinelle.scr" $args
  rc=$?
  [ $rc -eq 0 ] || e2e_fail "Cinelle.scr $args ended with $rc"
  [ $((SECONDS - start)) -le 20 ] || e2e_fail "Cinelle.scr $args took $((SECONDS - start)) s"
  echo "Cinelle.scr $args: exit 0 in $((SECONDS - start)) s"
done
[ ! -e "$dir/Cinelle.ini" ] || e2e_fail "the password switch wrote a settings file"
