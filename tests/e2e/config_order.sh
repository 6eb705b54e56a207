#!/usr/bin/env bash
# The order-change dialog on four movies: the third then the first moved across and OK gives c, a, b, d;
# Cancel and the reset leave the order as it was.
. "$(dirname "${BASH_SOURCE[0]}")/config_common.bash"

movies() { grep -a '^MovieFiles=' "$ini" | tr -d '\r'; }
for way in cancel reset ok; do
  section_text "$section" 'MovieFiles=C:\m\a.avi,C:\m\b.avi,C:\m\c.avi,C:\m\d.avi' >"$ini"
  drive order "$way"
  case $way in
    ok) want='MovieFiles=C:\m\c.avi,C:\m\a.avi,C:\m\b.avi,C:\m\d.avi' ;;
    *) want='MovieFiles=C:\m\a.avi,C:\m\b.avi,C:\m\c.avi,C:\m\d.avi' ;;
  esac
  [ "$(movies)" = "$want" ] || e2e_fail "order $way: $(movies), expected $want"
  echo "ok: order $way gave $(movies)"
done
