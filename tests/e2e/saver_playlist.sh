#!/usr/bin/env bash
# The saver covers the screen and plays its movies in order, skipping a missing one, and starts over after
# the last; a key closes it and the settings file then names the movie on screen and its position; with
# "Continue" the next run starts with that movie.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

saver_movie "$dir/red.avi" red 5

saver_movie "$dir/green.avi" lime 5
saver_movie "$dir/blue.avi" blue 5
w=$(saver_winpath "$dir")
saver_ini "$dir" "MovieFiles=$w\\red.avi,$w\\missing.avi,$w\\green.avi,$w\\blue.avi" "Color=clWhite"

saver_start "$dir"
seq=$(saver_watch 90 'RGBRG')
echo "colours seen: $seq"
[ "$seq" = RGBRG ] || e2e_fail "expected red, green, blue, then red and green again; saw '$seq'"

# Close while green plays, mid-movie.
saver_wait_colour G 20 || e2e_fail "green did not come back"
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
saver_ended_clean
prev=$(saver_key "$dir" PrevMovie)
pos=$(saver_key "$dir" PrevMoviePos)
echo "resume state: $prev at $pos"
[ "$prev" = "$w\\green.avi" ] || e2e_fail "PrevMovie is '$prev', not the green movie"
[[ $pos =~ ^[0-9]+$ ]] && [ "$pos" -ge 2 ] && [ "$pos" -le 120 ] || e2e_fail "PrevMoviePos '$pos' is not inside the movie"
grep -q '^MovieFiles=' "$dir/Cinelle.ini" || e2e_fail "the close lost the other keys"

# Without "Continue" the next run starts from the top; with it, at the green movie.
saver_start "$dir"
first=$(saver_watch 20 '^.')
[ "$first" = R ] || e2e_fail "without Continue the run began with '$first'"
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
saver_ended_clean

saver_ini "$dir" "MovieFiles=$w\\red.avi,$w\\green.avi,$w\\blue.avi" "Color=clWhite" "Continue=1" \
  "PrevMovie=$w\\green.avi" "PrevMoviePos=15"
saver_start "$dir"
seq=$(saver_watch 20 '^..')
echo "with Continue: $seq"
[ "$seq" = GB ] || e2e_fail "with Continue the run began with '$seq', not green then blue"
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
saver_ended_clean
echo "PASS"
