#!/usr/bin/env bash
# The saver over the corpus of bad media that scripts/bad-media makes (empty, truncated, mislabelled, patched
# headers, sound only, folders, files that cannot be opened, paths with blanks and Japanese characters), with a
# red, a green and a blue movie among them, under code page 932. It must never crash or hang, drop each entry
# that fails for good, play the valid movies in their order pass after pass and close on a key, leaving a valid
# movie as PrevMovie. Wine's MCI trace (its +mci channel) shows every open and play the saver makes: it tells
# which entries were dropped and which played, and how long each took.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"
. "$(dirname "${BASH_SOURCE[0]}")/saver_lib.bash"
export LANG=ja_JP.UTF-8
holder=$CINELLE_BINARY_DIR/e2e-driver/hold_file.exe
[ -f "$holder" ] || e2e_fail "no $holder (build the target hold_file)"
dir=$(e2e_workdir)
HOLD_PID=
finish() {
  local rc=$?
  saver_cleanup
  [ -z "$HOLD_PID" ] || kill "$HOLD_PID" 2>/dev/null || true
  if [ "$rc" -ne 0 ] && [ -f "$dir/wine.log" ]; then
    cp "$dir/wine.log" "$CINELLE_BINARY_DIR/saver_bad_media.wine.log"
    echo "Wine's output and MCI trace: $CINELLE_BINARY_DIR/saver_bad_media.wine.log" >&2
  fi
  rm -rf "$dir"
}
trap finish EXIT

# The longest a valid movie may take to follow the one before it: the slowest stretch, green to blue, takes
# about 10 s on this machine under load; a hang goes on for ever.
gap_limit=45

"$CINELLE_SOURCE_DIR/scripts/bad-media" "$dir/corpus"
w="$(saver_winpath "$dir")\\corpus"

# The settings list (an entry with a blank, a control character, a double quote or a comma between double
# quotes), the table the trace is read against, and the colours the valid entries show, in order.
list=
pattern=
blue=
: >"$dir/played.tsv"
while IFS=$'\t' read -r path expect what; do
  case $expect in
    R | G | B) pattern+=$expect ;;
    # Wine runs as this user: a file of mode 000 is read anyway when the user is root.
    unreadable) if [ -r "$dir/corpus/$path" ]; then expect=C; pattern+=C; else expect=never; fi ;;
    held) expect=never ;;
  esac
  entry="$w\\${path//\//\\}"
  [ "$expect" = B ] && blue=$entry
  printf '%s\t%s\t%s\n' "$entry" "$expect" "$path" >>"$dir/played.tsv"
  if printf '%s' "$entry" | LC_ALL=C grep -q '[[:cntrl:] ",]'; then entry="\"${entry//\"/\"\"}\""; fi
  list+=${list:+,}$entry
done <"$dir/corpus/entries.tsv"
echo "$(wc -l <"$dir/played.tsv") entries; valid colours in order: $pattern"
saver_ini "$dir" "MovieFiles=$list" "Color=clWhite"
iconv -f UTF-8 -t CP932 "$dir/Cinelle.ini" >"$dir/ini.sjis" && mv "$dir/ini.sjis" "$dir/Cinelle.ini"

wine "$holder" "$w\\held.avi" >"$dir/hold.out" 2>&1 &
HOLD_PID=$!
e2e_poll 60 grep -q '^held' "$dir/hold.out" || e2e_fail "the helper could not hold held.avi open: $(cat "$dir/hold.out")"

# The colour at the centre of the screen as one letter: R, G, B, C (cyan), M (magenta), Y (yellow), W, K or ?.
centre() {
  local px r g b
  px=$(import -silent -window root -crop 1x1+512+384 -depth 8 txt:- 2>/dev/null | tail -1 |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p')
  read -r r g b <<<"$px"
  if [ -z "$r" ]; then echo '?'; return; fi
  # Strict bounds: a damaged movie's picture may show any colour, the clips show theirs all but exactly.
  local hr=$((r > 200)) hg=$((g > 200)) hb=$((b > 200)) lr=$((r < 50)) lg=$((g < 50)) lb=$((b < 50))
  if ((hr && hg && hb)); then echo W
  elif ((lr && lg && lb)); then echo K
  elif ((hr && lg && lb)); then echo R
  elif ((hg && lr && lb)); then echo G
  elif ((hb && lr && lg)); then echo B
  elif ((hg && hb && lr)); then echo C
  elif ((hr && hb && lg)); then echo M
  elif ((hr && hg && lb)); then echo Y
  else echo '?'; fi
}

# Crashes show in Wine's output; the crash dialog then keeps the process alive, so they are looked for first.
log=$dir/wine.log
crashed() { grep -a -m1 -E 'Unhandled (exception|page fault|stack overflow)|starting debugger' "$log"; }
# The entry opened last, as Wine's trace writes it.
last_open() { grep -a 'MCI_Open lpstrElementName=' "$log" | tail -1 | sed 's/.*lpstrElementName=//'; }

WINEDEBUG=-all,+timestamp,+mci SAVER_LOG=$log saver_start "$dir"
started=$SECONDS
# The first movies may play before the window can be watched: the colours are taken from the first one seen,
# up to the one after it two passes later; every entry has then had its turn at least twice.
goal=
seq='' last='' prev='' seen='' since=$SECONDS
while [ -z "$goal" ] || [ "$seq" != "$goal" ]; do
  c=$(centre)
  if [ "$c" = "$prev" ] && [ "$c" != "$last" ]; then
    case $c in
      R | G | B | C | M) seq+=$c; last=$c; since=$SECONDS; seen+=" $c@$((SECONDS - started))s" ;;
      Y) [ "${seen##* }" = "Y@$((SECONDS - started))s" ] || seen+=" Y@$((SECONDS - started))s" ;;
    esac
  fi
  prev=$c
  [ "$c" != M ] || e2e_fail "a movie that must not open was shown (magenta); seen:$seen"
  if [ -z "$goal" ] && [ -n "$seq" ]; then
    first=${pattern%%"$seq"*}
    [ "$first" != "$pattern" ] || e2e_fail "the first colour seen, $seq, is no valid movie's ($seen)"
    turn=${pattern:${#first}}${first}
    goal=$turn$turn${turn:0:1}
  fi
  [ -z "$goal" ] || [ "${goal#"$seq"}" != "$goal" ] || e2e_fail "expected the colours $goal; saw '$seq' ($seen)"
  if what=$(crashed); then e2e_fail "the saver crashed: $what"; fi
  saver_alive || e2e_fail "the saver ended by itself; seen:$seen"
  [ $((SECONDS - since)) -le $gap_limit ] ||
    e2e_fail "no valid movie for $gap_limit s after '$seq' ($seen); the last entry opened: $(last_open)"
  sleep 0.1
done
echo "colours seen:$seen"

# It still answers: close while the blue movie (the Japanese path) plays.
since=$SECONDS
until [ "$(centre)" = B ]; do
  [ $((SECONDS - since)) -le $gap_limit ] || e2e_fail "the blue movie did not come back"
  saver_alive || e2e_fail "the saver ended by itself"
  sleep 0.1
done
saver_key_press space
e2e_poll 15 saver_gone || e2e_fail "a key did not close the saver"
wait "$SAVER_PID" && rc=0 || rc=$?
if what=$(crashed); then e2e_fail "the saver crashed: $what"; fi
[ "$rc" -eq 0 ] || e2e_fail "the saver ended with exit code $rc"
prev=$(tr -d '\r' <"$dir/Cinelle.ini" | sed -n 's/^PrevMovie=//p' | iconv -f CP932 -t UTF-8)
echo "PrevMovie: $prev"
[ "$prev" = "$blue" ] || e2e_fail "PrevMovie is '$prev', not the blue movie '$blue'"

# Every open and play of the run, from Wine's trace, against the entries: an entry that failed (its open, its
# play command, or its play as the device reported it) is never opened again; valid movies open every pass.
python3 - "$dir/played.tsv" "$log" <<'EOF'
import re
import sys

entries = [line.rstrip("\n").split("\t") for line in open(sys.argv[1], encoding="utf-8")]
log = open(sys.argv[2], "rb").read().decode("latin-1").splitlines()


def undebug(text):
    """The text Wine's debugstr_w wrote (\\ escapes, \\xxxx for other than printable ASCII)."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\":
            n = text[i + 1]
            if n in "nrt":
                out.append({"n": "\n", "r": "\r", "t": "\t"}[n]); i += 2
            elif n in '"\\':
                out.append(n); i += 2
            else:
                out.append(chr(int(text[i + 1:i + 5], 16))); i += 5
        else:
            out.append(text[i]); i += 1
    return "".join(out)


line_re = re.compile(r"^\s*(\d+\.\d+):([0-9a-f]+):trace:mci:(.*)$")
attempts = {e[0]: [] for e in entries}  # name -> [{start, result, play, notify}]
stacks, current, opening, order = {}, None, {}, []


def find(name, truncated):
    for e in entries:
        if e[0] == name or (truncated and e[0].startswith(name)):
            return e[0]
    sys.exit(f"FAIL: the saver opened {name!r}, which is no entry")


# The saver's own thread is the one that plays; every file is first tried (opened and closed) on a thread of
# its own, and one that fails there never reaches the saver's thread.
player = next((m[2] for m in map(line_re.match, log) if m and m[3].startswith("mciSendCommandW (") and
               m[3].split(", ")[1] == "MCI_PLAY"), None)
if player is None:
    sys.exit("FAIL: the trace shows no play at all")

for line in log:
    m = line_re.match(line)
    if not m:
        continue
    t, tid, text = float(m[1]), m[2], m[3]
    if text.startswith("mciSendCommandW ("):
        stacks.setdefault(tid, []).append(text.split(", ")[1])
    elif text.startswith("MCI_Open lpstrElementName="):
        raw = text[len("MCI_Open lpstrElementName=L\""):]
        truncated = raw.endswith('"...')
        name = find(undebug(raw[:-4] if truncated else raw[:-1]), truncated)
        opening[tid] = {"name": name, "start": t, "result": None, "play": None, "errors": [], "notify": [],
                        "trial": tid != player}
        attempts[name].append(opening[tid])
        order.append(opening[tid])
    elif text.startswith("mciSendCommandW => ") and stacks.get(tid):
        command, result = stacks[tid].pop(), int(text.split("=> ")[1], 16)
        if command == "MCI_OPEN" and tid in opening:
            attempt = opening.pop(tid)
            attempt["result"] = result
            if tid == player:
                current = attempt if result == 0 else None
        elif command == "MCI_PLAY" and current:
            current["play"] = result
        elif current and result != 0 and command not in ("MCI_SEEK", "MCI_WHERE"):
            # The saver lets a seek or a question about the picture fail; anything else fails the entry.
            current["errors"].append((command, result))
    elif text.startswith("mciDriverNotify (") and current:
        current["notify"].append(int(text.rstrip(")").split(", ")[2], 16))


def failed(a):
    """A trial fails when it does not open (or never answers); the saver's open also when its play fails."""
    return a["result"] != 0 or (not a["trial"] and (a["play"] != 0 or 8 in a["notify"]))


for i, a in enumerate(order):
    a["time"] = order[i + 1]["start"] - a["start"] if i + 1 < len(order) else None

names = {1: "successful", 2: "superseded", 4: "aborted", 8: "failure"}
failures = []
print(f"{'entry':70} {'expect':7} opens  first turn   what happened")
for name, expect, path in entries:
    tries = attempts[name]
    failures_at = [i for i, a in enumerate(tries) if failed(a)]
    trial = next((a for a in tries if a["trial"]), None)
    first = next((a for a in tries if not a["trial"]), None)
    plays = [a for a in tries if not a["trial"] and a["result"] == 0]
    if not tries:
        what = "refused before opening" if expect == "refused" else "never tried"
    elif trial and trial["result"] is None:
        what = "dropped: no answer to the trial open"
    elif trial and trial["result"] != 0:
        what = f"dropped: trial open failed, MCI error {trial['result']}"
    elif not first:
        what = "tried, never opened"
    elif first["result"] != 0:
        what = f"dropped: open failed, MCI error {first['result']}"
    elif first["play"] is None:
        what = "dropped after opening" + "".join(f": {c} failed, MCI error {r}" for c, r in first["errors"][:1])
    elif first["play"] != 0:
        what = f"dropped: play failed, MCI error {first['play']}"
    elif 8 in first["notify"]:
        what = "dropped: the device reported its play failed"
    else:
        what = "played (" + ", ".join(names.get(n, hex(n)) for n in first["notify"]) + ")"
    took = f"{first['time']:.2f} s" if first and first["time"] is not None else "-"
    print(f"{path:70.70} {expect:7} {len(plays):5}  {took:>10}   {what}")
    if failures_at and failures_at[0] != len(tries) - 1:
        failures.append(f"{path}: opened again after it failed")
    if expect in ("R", "G", "B", "C") and (len(plays) < 2 or failures_at):
        failures.append(f"{path}: a valid movie not played in every pass")
    if expect == "never" and (len(tries) > 1 or plays):
        failures.append(f"{path}: opened, or tried more than once")
    if expect == "refused" and tries:
        failures.append(f"{path}: given to a device")
    if expect == "any" and not tries:
        failures.append(f"{path}: never tried")
for f in failures:
    print("FAIL:", f, file=sys.stderr)
sys.exit(1 if failures else 0)
EOF
echo "PASS"
