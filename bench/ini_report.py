"""Ratios of the settings benchmark (Google Benchmark CSV with repetitions on stdin): the store against plain I/O
of the same bytes, and 2 MB against 1 MB. The repetitions ran in rounds, each benchmark once a round in a shuffled
order, so a ratio is taken within each round; its median, min and max are printed."""

import csv
import statistics
import sys

runs = {}
for row in csv.DictReader(line for line in sys.stdin if "," in line):
    name = row["name"]
    if name.endswith("/real_time"):
        runs.setdefault(name[: -len("/real_time")], []).append((float(row["real_time"]), float(row["cpu_time"])))


def ratio(a, b, k):
    r = [x[k] / y[k] for x, y in zip(runs[a], runs[b])]
    return f"{statistics.median(r):.2f} [{min(r):.2f}..{max(r):.2f}]"


for k, label in ((0, "wall clock"), (1, "CPU time")):
    med = {n: statistics.median(x[k] for x in v) for n, v in runs.items()}
    print(f"{label}: Store {med['Store/1']:.0f}/{med['Store/2']:.0f} us, Plain {med['Plain/1']:.0f}/"
          f"{med['Plain/2']:.0f} us, PlainSynced {med['PlainSynced/1']:.0f}/{med['PlainSynced/2']:.0f} us "
          f"(1 MB/2 MB, medians of {len(runs['Store/1'])} rounds)")
    print(f"  store/plain         1 MB {ratio('Store/1', 'Plain/1', k)}  2 MB {ratio('Store/2', 'Plain/2', k)}"
          "  (target: at most 3)")
    print(f"  store/plain synced  1 MB {ratio('Store/1', 'PlainSynced/1', k)}"
          f"  2 MB {ratio('Store/2', 'PlainSynced/2', k)}")
    print(f"  2 MB/1 MB           store {ratio('Store/2', 'Store/1', k)}  plain {ratio('Plain/2', 'Plain/1', k)}"
          f"  plain synced {ratio('PlainSynced/2', 'PlainSynced/1', k)}  (target: about 2)")
