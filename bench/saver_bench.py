"""Start-up, steady CPU and peak memory of a program that shows a movie under Wine, against floor programs
measured in the same run, in alternating rounds (program, floor 1, floor 2, program, ...).

Each run:
  - start-up: wall time and CPU from the start of the process to the first frame on the screen, read from the
    screen (the centre pixel turns red: the clip's first second is solid red);
  - steady: CPU per second between settle seconds after the first frame and the end of a window of the given
    seconds from the first frame;
  - peak memory: the peak resident size of the started process.
CPU is that of every process the run starts (a cpuacct cgroup keeps the time of those that have ended, such as a
helper process) plus the time the prefix's server and services, already up before the run, spend during it.

  saver_bench.py [--rounds N] [--seconds S] [--settle T] [--prefix WINEPREFIX] [--title TEXT] RUN FLOOR...
  saver_bench.py --profile FILE [--seconds S] [--settle T] [--prefix WINEPREFIX] RUN
  RUN and FLOOR: label|window name|judged against|program|argument...
The first is the program under test; a floor's third field names the figures a target is set against it for
(steady, startup, memory, comma separated, each with its own target as steady=8; empty for none). A window
name of "-" is a floor that shows nothing (a decoder to nowhere): its steady window is counted from its start,
it has no start-up figures, and it is ended at the end of the window. A program that is not Wine's does not
share the prefix's server and services: their time is not counted for it.
The X server's own CPU per second (drawing what the programs send it) is shown beside, counted for nobody.
With --profile, the program runs once and perf samples its processes and the prefix's through the steady
window; FILE gets the time by thread, by shared object, by both, and by function.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xscreen import Screen, colour_name  # noqa: E402

CGROUP_ROOT = "/sys/fs/cgroup/cpuacct"
TICKS = os.sysconf("SC_CLK_TCK")
TARGETS = {"steady": 1.05, "startup": 1.5, "memory": 1.20}
CENTRE = (512, 384)


def ancestors():
    """This process and those that started it: they name the prefix too, but their time is the benchmark's."""
    pids, pid = set(), os.getpid()
    while pid > 1 and pid not in pids:
        pids.add(pid)
        try:
            with open(f"/proc/{pid}/stat") as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            break
    return pids


def prefix_pids(prefix):
    """Processes whose environment names this Wine prefix (the server inherits it from the first program), but
    the X server, which the scripts start with the prefix in their environment too: its time is shown apart."""
    needle = b"WINEPREFIX=" + prefix.encode()
    pids = []
    own = ancestors() | {xserver_pid(os.environ.get("DISPLAY", ""))}
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in own:
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if needle in f.read().split(b"\0"):
                    pids.append(int(entry))
        except OSError:
            pass
    return pids


def pid_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, IndexError, ValueError):
        return None


def xserver_pid(display):
    """The Xvfb (or Xorg) process serving this display, or None."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        if len(argv) > 1 and os.path.basename(argv[0]) in (b"Xvfb", b"Xorg") and argv[1] == display.encode():
            return int(entry)
    return None


class CpuMeter:
    """CPU seconds of one run: its own cgroup plus, for a Wine program, the already running processes of the
    prefix."""

    def __init__(self, prefix, label, wine=True):
        self.path = f"{CGROUP_ROOT}/cinelle-bench-{os.getpid()}-{label}"
        os.makedirs(self.path, exist_ok=True)
        self.shared = {}
        for pid in prefix_pids(prefix) if wine else []:
            t = pid_ticks(pid)
            if t is not None:
                self.shared[pid] = t

    def join(self):
        """In the child before exec: it and everything it starts are counted."""
        with open(f"{self.path}/cgroup.procs", "w") as f:
            f.write(str(os.getpid()))

    def seconds(self):
        with open(f"{self.path}/cpuacct.usage") as f:
            own = int(f.read()) / 1e9
        shared = 0
        for pid, start in self.shared.items():
            t = pid_ticks(pid)
            if t is not None:
                shared += t - start
        return own + shared / TICKS

    def members(self):
        with open(f"{self.path}/cgroup.procs") as f:
            return [int(p) for p in f.read().split()]

    def remove(self):
        for pid in self.members():
            try:
                os.kill(pid, 9)
            except OSError:
                pass
        for _ in range(50):
            try:
                os.rmdir(self.path)
                return
            except OSError:
                time.sleep(0.1)


def ticks_of(pid):
    t = pid_ticks(pid) if pid else None
    return 0 if t is None else t


def find_window(name):
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if f'"{name}"' in line and "1024x768+0+0" in line:
            return line.split()[0]
    return None


class Child:
    """A started program, reaped with wait4 so that its peak memory is kept."""

    def __init__(self, argv, preexec):
        self.pid = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    preexec_fn=preexec).pid
        self.status = None
        self.peak_kib = 0

    def ended(self):
        if self.status is None:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status, self.peak_kib = status, usage.ru_maxrss
        return self.status is not None

    def wait(self, timeout):
        end = time.monotonic() + timeout
        while not self.ended():
            if time.monotonic() > end:
                os.kill(self.pid, 9)
                end = float("inf")
            time.sleep(0.05)


def perf_profile(pids, seconds, out):
    """Samples these processes (and the threads they start) for the given seconds; writes the time by thread
    name and process, and by shared object, into out."""
    data = out + ".data"
    pids = [p for p in pids if os.path.exists(f"/proc/{p}")]
    record = subprocess.run(["perf", "record", "-q", "-F", "499", "-o", data, "-p", ",".join(map(str, pids)),
                             "--", "sleep", str(seconds)], check=False, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    if not os.path.exists(data):
        raise RuntimeError(f"perf recorded nothing: {record.stderr.strip()}")
    with open(out, "w") as f:
        for keys in ("comm", "dso", "comm,dso", "dso,sym"):
            f.write(f"== perf report --sort {keys}\n")
            f.flush()
            subprocess.run(["perf", "report", "-i", data, "--stdio", "--no-children", "--percent-limit", "0.5",
                            "--sort", keys], stdout=f, stderr=subprocess.DEVNULL, check=False)
    os.remove(data)


def run_once(run, prefix, seconds, settle, screen, profile=None):
    label, window, _, argv = run
    shown = window != "-"
    subprocess.run(["xsetroot", "-solid", "black"], check=False)
    subprocess.run(["xdotool", "mousemove", str(CENTRE[0]), str(CENTRE[1])], check=False)
    meter = CpuMeter(prefix, label.replace(" ", "_").replace("+", "_").replace("/", "_"),
                     wine=os.path.basename(argv[0]) == "wine")
    xserver = xserver_pid(os.environ.get("DISPLAY", ""))
    try:
        start = time.monotonic()
        proc = Child(argv, meter.join)
        first = None
        while shown and time.monotonic() - start < 60:
            if colour_name(screen.pixel(*CENTRE)) == "R":
                first = time.monotonic()
                break
            if proc.ended():
                break
            time.sleep(0.002)
        if not shown:
            first = start
        if first is None:
            raise RuntimeError(f"{label}: no first frame on the screen within 60 s (status {proc.status})")
        startup_cpu = meter.seconds()
        time.sleep(max(0.0, first + settle - time.monotonic()))
        cpu_a = meter.seconds()
        x_a = ticks_of(xserver)
        t_a = time.monotonic()
        if profile:
            perf_profile(meter.members() + list(meter.shared), seconds - settle, profile)
        time.sleep(max(0.0, first + seconds - time.monotonic()))
        cpu_b = meter.seconds()
        x_b = ticks_of(xserver)
        t_b = time.monotonic()
        if proc.ended():
            raise RuntimeError(f"{label}: ended before the end of its {seconds}-second window")
        win = find_window(window) if shown else None
        if win:
            try:
                subprocess.run(["xdotool", "windowfocus", "--sync", win], check=False, timeout=10,
                               stderr=subprocess.DEVNULL)
            except subprocess.TimeoutExpired:
                pass  # the key goes wherever the focus is; a program that misses it is ended below
            # Escape: any key ends the saver and the least players, and Escape ends ffplay too.
            subprocess.run(["xdotool", "key", "Escape"], check=False)
        elif not shown:
            os.kill(proc.pid, 9)
        proc.wait(20)
        return {
            "startup_wall": first - start if shown else None,
            "startup_cpu": startup_cpu if shown else None,
            "steady": (cpu_b - cpu_a) / (t_b - t_a),
            "xserver": (x_b - x_a) / TICKS / (t_b - t_a),
            "memory": proc.peak_kib,
        }
    finally:
        meter.remove()


def parse_run(text):
    fields = text.split("|")
    if len(fields) < 4:
        raise SystemExit(f"saver_bench: bad run {text!r}")
    judged = {}
    for k in (k for k in fields[2].split(",") if k):
        kind, _, target = k.partition("=")
        if kind not in TARGETS:
            raise SystemExit(f"saver_bench: unknown figure {kind!r}")
        judged[kind] = float(target) if target else TARGETS[kind]
    return fields[0], fields[1], judged, fields[3:]


def spread(values, fmt):
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    return f"{fmt.format(statistics.median(values))} [{fmt.format(min(values))}..{fmt.format(max(values))}]"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--settle", type=float, default=5)
    ap.add_argument("--prefix", default=os.environ.get("WINEPREFIX", ""))
    ap.add_argument("--title", default="")
    ap.add_argument("--profile", default="")
    ap.add_argument("runs", nargs="+")
    args = ap.parse_args()
    if args.profile:
        res = run_once(parse_run(args.runs[0]), args.prefix, args.seconds, args.settle,
                       Screen(os.environ.get("DISPLAY")), profile=args.profile)
        print(f"profiled run: steady {res['steady'] * 1000:.0f} ms CPU/s, X server {res['xserver'] * 1000:.0f}")
        return
    if len(args.runs) < 2:
        raise SystemExit("saver_bench: a program and at least one floor")
    runs = [parse_run(s) for s in args.runs]
    screen = Screen(os.environ.get("DISPLAY"))
    results = {s[0]: [] for s in runs}
    for r in range(args.rounds):
        for run in runs:
            res = run_once(run, args.prefix, args.seconds, args.settle, screen)
            results[run[0]].append(res)
            start = (f"start-up {res['startup_wall']:.2f} s wall, {res['startup_cpu']:.2f} s CPU; "
                     if res["startup_wall"] is not None else "")
            print(f"  round {r + 1} {run[0]}: {start}steady {res['steady'] * 1000:.0f} ms CPU/s "
                  f"(X server {res['xserver'] * 1000:.0f}); peak {res['memory']} KiB", flush=True)

    program = runs[0][0]
    figures = [("steady", "steady CPU per second", "ms", 1000, "{:.0f}"),
               ("xserver", "the X server's CPU per second meanwhile, counted for nobody", "ms", 1000, "{:.0f}"),
               ("startup_wall", "start-up to first frame, wall", "s", 1, "{:.2f}"),
               ("startup_cpu", "start-up to first frame, CPU", "s", 1, "{:.2f}"),
               ("memory", "peak memory", "KiB", 1, "{:.0f}")]
    if args.title:
        print(args.title)
    print(f"medians of {args.rounds} alternating rounds [min..max]")
    for key, name, unit, scale, fmt in figures:
        print(f"{name} ({unit}):")
        for run in runs:
            values = [None if x[key] is None else x[key] * scale for x in results[run[0]]]
            print(f"  {run[0]:<24} {spread(values, fmt)}")
    print("ratios, each round against the floor run next to it [min..max]:")
    for run in runs[1:]:
        floor = run[0]
        for key, name, _, _, _ in figures:
            if key == "xserver":
                continue
            ratios = [p[key] / f[key] for p, f in zip(results[program], results[floor])
                      if f[key] is not None and p[key] is not None and f[key] > 0]
            if not ratios:
                continue
            kind = "startup" if key.startswith("startup") else key
            target = f"  (target <= {run[2][kind]:.2f})" if kind in run[2] else ""
            verdict = ""
            if target:
                verdict = "  met" if statistics.median(ratios) <= run[2][kind] else "  MISSED"
            print(f"  {program} / {floor}, {name}: {spread(ratios, '{:.2f}')}{target}{verdict}")


if __name__ == "__main__":
    try:
        main()
    except RuntimeError as e:
        print(f"saver_bench: {e}", file=sys.stderr)
        sys.exit(1)
