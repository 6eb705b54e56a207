"""A night in miniature: the saver plays a list of short clips, each of a solid colour of its own, until it has
changed movies the given number of times; every tenth change, what it holds of the system is read from outside:
its private memory from Linux (the private pages of its process), its handles, GDI and USER objects and windows
from proc_stats.exe in the same prefix. A movie change is counted when the centre of the screen turns to a clip colour
other than the last one seen (two looks in a row, so that a flash of a panel shown again does not count).

  soak.py --changes 200 --every 10 --stats C:\\...\\proc_stats.exe --name cinelle.scr --point 512,384 \
    -- wine C:\\...\\Cinelle.scr /s
--name is the executable's name for proc_stats, --point the screen point where the clips show.

Target: after the first 20 changes no figure grows by more than 1 % (private memory: 1 MiB, if that is more),
judged on the lowest sample of each half of the samples after them.
A figure that reads 0 in every sample is reported as not available and not judged (Wine 8 answers some with 0).
Exits 1 when a figure grows beyond that or the saver stops changing movies.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xscreen import Screen, colour_name  # noqa: E402

CLIP_COLOURS = set("RGBYMC")
STATS = ["handles", "table_handles", "gdi", "user", "windows"]
FIGURES = ["private"] + STATS
MIB = 1024 * 1024


def private_bytes(pid):
    """Private pages of the Unix process that runs the saver, resident or not."""
    total = 0
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith(("Private_Clean:", "Private_Dirty:", "Swap:")):
                total += int(line.split()[1]) * 1024
    return total


def sample(stats_argv, pid):
    # Wine's output goes to a file: a pipe would be held open by the services the command brings up.
    with tempfile.TemporaryFile("w+") as out:
        rc = subprocess.run(stats_argv, stdout=out, stderr=subprocess.DEVNULL, timeout=60).returncode
        out.seek(0)
        text = out.read().strip()
    if rc != 0 or not text:
        raise RuntimeError(f"proc_stats ended with {rc}: {text!r}")
    values = dict(part.split("=", 1) for part in text.splitlines()[-1].split())
    result = {k: int(values[k]) for k in STATS}
    result["private"] = private_bytes(pid)
    result["types"] = next((line.split("):", 1)[1].strip() for line in text.splitlines()
                            if line.startswith("handle types")), "")
    return result


def allowance(figure, base):
    return max(base / 100, MIB if figure == "private" else 0)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--changes", type=int, default=200)
    ap.add_argument("--every", type=int, default=10)
    ap.add_argument("--warmup", type=int, default=20)
    ap.add_argument("--stall", type=float, default=60, help="seconds without a change that end the soak")
    ap.add_argument("--stats", required=True)
    ap.add_argument("--name", required=True)
    ap.add_argument("--point", default="512,384")
    ap.add_argument("saver", nargs="+")
    args = ap.parse_args()

    px, py = (int(v) for v in args.point.split(","))
    screen = Screen(os.environ.get("DISPLAY"))
    subprocess.run(["xsetroot", "-solid", "black"], check=False)
    subprocess.run(["xdotool", "mousemove", "512", "384"], check=False)
    saver = subprocess.Popen(args.saver, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start = time.monotonic()
    changes = -1  # the first movie is no change
    last = prev = None
    seen = []
    samples = []
    last_change = start
    try:
        while changes < args.changes:
            if saver.poll() is not None:
                raise RuntimeError(f"the saver ended by itself (status {saver.returncode}) after {changes} changes")
            if time.monotonic() - last_change > args.stall:
                raise RuntimeError(f"no movie change for {args.stall:.0f} s after {changes} changes "
                                   f"(colours: {''.join(seen[-20:])})")
            c = colour_name(screen.pixel(px, py))
            if c == prev and c in CLIP_COLOURS and c != last:
                last = c
                seen.append(c)
                changes += 1
                last_change = time.monotonic()
                if changes % args.every == 0:
                    s = sample(["wine", args.stats, args.name], saver.pid)
                    s["changes"] = changes
                    s["seconds"] = time.monotonic() - start
                    samples.append(s)
                    print(f"  {changes:4d} changes {s['seconds']:6.0f} s  private {s['private'] / MIB:8.2f} MiB  "
                          f"handles {s['handles']}/{s['table_handles']}  gdi {s['gdi']}  user {s['user']}  "
                          f"windows {s['windows']}  by type {s['types']}", flush=True)
            prev = c
            time.sleep(0.02)
    finally:
        if saver.poll() is None:
            out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
            win = next((line.split()[0] for line in out.splitlines() if f'"{args.name}"' in line), None)
            if win:
                subprocess.run(["xdotool", "windowfocus", "--sync", win], check=False, stderr=subprocess.DEVNULL)
            subprocess.run(["xdotool", "key", "space"], check=False)
            try:
                saver.wait(timeout=20)
            except subprocess.TimeoutExpired:
                saver.kill()
                print("the program did not end on a key; killed")

    print(f"colours of the first 30 movies: {''.join(seen[:30])}")
    after = [s for s in samples if s["changes"] >= args.warmup]
    if len(after) < 4:
        raise RuntimeError("too few samples after the warm-up to judge growth")
    # Memory swings by tens of megabytes with what the players buffer at the moment of a sample: what stays is the
    # low-water mark, so the lowest sample of the second half is set against the lowest of the first.
    half = len(after) // 2
    first, second = after[:half], after[half:]
    grown = False
    print(f"growth after change {args.warmup}: the lowest sample of changes {first[0]['changes']} to "
          f"{first[-1]['changes']} against the lowest of changes {second[0]['changes']} to {second[-1]['changes']} "
          f"({after[-1]['seconds'] - after[0]['seconds']:.0f} s in all):")
    for f in FIGURES:
        if all(s[f] == 0 for s in samples):
            print(f"  {f:<13} not available: 0 in every sample")
            continue
        low1 = min(s[f] for s in first)
        low2 = min(s[f] for s in second)
        delta = low2 - low1
        limit = allowance(f, low1)
        bad = delta > limit
        grown = grown or bad
        unit = (lambda v: f"{v / MIB:.2f} MiB") if f == "private" else (lambda v: f"{v:.0f}")
        print(f"  {f:<13} {unit(low1)} -> {unit(low2)} ({'+' if delta >= 0 else ''}{unit(delta)}, allowed "
              f"{unit(limit)}{', GREW' if bad else ''}); at change {after[0]['changes']} {unit(after[0][f])}, "
              f"at the end {unit(after[-1][f])}, highest {unit(max(s[f] for s in after))}")
    return 1 if grown else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except RuntimeError as e:
        print(f"soak: {e}", file=sys.stderr)
        sys.exit(1)
