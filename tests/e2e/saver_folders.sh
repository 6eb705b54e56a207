#!/usr/bin/env bash
# Folder entries: a folder plays its files and those of its subfolders in natural name order in its place in
# the list, a missing folder is skipped, Continue finds a file inside its folder, and a folder of 5,000 files
# starts its first movie about as soon as a list of one file does, with a key still ending the saver at once.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
dir=$(e2e_workdir)
trap 'saver_cleanup; rm -rf "$dir"' EXIT

mkdir -p "$dir/clips/sub"
saver_movie "$dir/clips/a2.avi" red 5
saver_movie "$dir/clips/a10.avi" lime 5
saver_movie "$dir/clips/b.avi" blue 5
ffmpeg -v error -y -nostdin -f lavfi -i "color=c=yellow:size=160x120:rate=25:duration=5" -c:v mpeg1video \
  -f mpeg "$dir/clips/sub/c.mpg"
echo "not a movie" > "$dir/clips/sub/notes.txt"
w=$(saver_winpath "$dir")

# a2, a10, b, then c from the subfolder; notes.txt is no movie.
saver_ini "$dir" "MovieFiles=$w\\clips\\" "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 120 'RGBYR')
echo "one folder: $seq"
[ "$seq" = RGBYR ] || e2e_fail "expected a2 (red), a10 (green), b (blue), sub\\c (yellow), then a2 again; saw '$seq'"

# Close on b: the resume state names the file inside the folder.
saver_wait_colour B 30 || e2e_fail "b.avi did not come back"
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
prev=$(saver_key "$dir" PrevMovie)
echo "resume state: $prev"
[ "$prev" = "$w\\clips\\b.avi" ] || e2e_fail "PrevMovie is '$prev', not b.avi inside the folder"

# Continue: the run starts with b, inside its folder, and goes on in the folder's order.
saver_ini "$dir" "MovieFiles=$w\\clips\\" "Color=clWhite" "Continue=1" "PrevMovie=$w\\clips\\b.avi" "PrevMoviePos=2"
saver_start "$dir"
seq=$(saver_watch 30 '^..')
echo "with Continue: $seq"
[ "$seq" = BY ] || e2e_fail "with Continue the run began with '$seq', not b then c"
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"

# A missing folder is skipped like a missing file; the entries around it keep their order.
saver_ini "$dir" "MovieFiles=$w\\gone\\,$w\\clips\\sub\\,$w\\clips\\b.avi" "Color=clWhite"
saver_start "$dir"
seq=$(saver_watch 40 'YBY')
echo "missing folder first: $seq"
[ "$seq" = YBY ] || e2e_fail "expected sub\\c (yellow), b (blue), c again after a missing folder; saw '$seq'"
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"

# 5,000 files: the first movie starts about as soon as with a list of one file, and a key ends the saver at
# once. The files are links to one movie; the first in natural order is red, the rest blue.
mkdir -p "$dir/many"
saver_movie "$dir/many/clip0.avi" red 30
saver_movie "$dir/blue.avi" blue 30
for i in $(seq 1 4999); do ln "$dir/blue.avi" "$dir/many/clip$i.avi"; done

# seconds_to_red <ini line>: the time from the start until the centre shows red, then the time a key takes to
# end the saver; both in milliseconds.
seconds_to_red() {
  saver_ini "$dir" "$1" "Color=clWhite"
  local t0 t1 t2
  t0=$(date +%s%N)
  saver_start "$dir"
  saver_wait_colour R 60 || e2e_fail "no red movie within 60 s for $1"
  t1=$(date +%s%N)
  saver_key_press space
  e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver ($1)"
  t2=$(date +%s%N)
  echo "$(((t1 - t0) / 1000000)) $(((t2 - t1) / 1000000))"
}
read -r single_start single_end <<<"$(seconds_to_red "MovieFiles=$w\\many\\clip0.avi")"
read -r folder_start folder_end <<<"$(seconds_to_red "MovieFiles=$w\\many\\")"
echo "first movie: one file $single_start ms, 5,000-file folder $folder_start ms; key to end: $single_end ms, $folder_end ms"
# A wide margin for a busy machine: the listing must not add a start of its own.
[ "$folder_start" -le $((single_start * 2 + 1000)) ] || e2e_fail "the folder's first movie came ${folder_start} ms after the start, against ${single_start} ms for one file"
[ "$folder_end" -le $((single_end * 3 + 1000)) ] || e2e_fail "a key took ${folder_end} ms to end the saver with the folder, ${single_end} ms without"
echo "PASS"
