#!/usr/bin/env bash
# The settings dialog at 150 % and 200 % scaling (the prefix's LogPixels at 144 and 192): its client area and
# every control of the real program (its place in its parent) are 1.5 and 2 times their size at 96 DPI, give or take 2 pixels, and every
# caption fits its control (measured inside the process that owns the fonts, by the Windows tests' own case).
# The prefix goes back to 96 DPI whatever happens.
. "$(dirname "${BASH_SOURCE[0]}")/config_common.bash"

desktop='HKCU\Control Panel\Desktop'
set_dpi() {
  wine reg add "$desktop" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -w
}
trap 'set_dpi 96; rm -rf "$dir"' EXIT

for dpi in 96 144 192; do
  set_dpi "$dpi"
  echo "== layout at $dpi DPI"
  WINEDEBUG=err+all timeout 180 wine "$driver" layout "$scr" >"$dir/layout-$dpi.raw" 2>"$dir/wine.err" ||
    { tail -n 20 "$dir/wine.err" >&2; e2e_fail "config_driver layout at $dpi DPI failed"; }
  tr -d '\r' <"$dir/layout-$dpi.raw" >"$dir/layout-$dpi"
  grep -q '^client' "$dir/layout-$dpi" || e2e_fail "no dialog measured at $dpi DPI"
  echo "== captions at $dpi DPI"
  CINELLE_EXPECT_DPI=$dpi timeout 300 "$CINELLE_SOURCE_DIR/scripts/wine-run" \
    "$CINELLE_BINARY_DIR/tests/win_config_tests.exe" --gtest_filter='ConfigFormDpiTest.*' >"$dir/captions.log" 2>&1 ||
    { grep -E 'Failure|Expected|Which|at [0-9]+' "$dir/captions.log" | head -n 40 >&2; e2e_fail "captions at $dpi DPI"; }
  grep -q 'OK \] ConfigFormDpiTest.EveryCaptionFitsItsControlAtTheScreensScale' "$dir/captions.log" ||
    e2e_fail "the caption case did not run at $dpi DPI"
done

python3 - "$dir" <<'PY'
import sys
d = sys.argv[1]
def read(dpi):
    client, controls = None, []
    for line in open(f"{d}/layout-{dpi}", encoding="utf-8"):
        f = line.rstrip("\n").split("\t")
        if f[0] == "client":
            client = (int(f[1]), int(f[2]))
        elif f[0] == "control":
            controls.append((f[1], *map(int, f[2:6]), f[6] if len(f) > 6 else ""))
    return client, controls
base_client, base = read(96)
failures = 0
def check(ok, what):
    global failures
    print(("ok: " if ok else "FAIL: ") + what)
    failures += 0 if ok else 1
for dpi in (144, 192):
    scale = dpi / 96
    client, controls = read(dpi)
    check(abs(client[0] - base_client[0] * scale) <= 2 and abs(client[1] - base_client[1] * scale) <= 2,
          f"client area {client} at {dpi} DPI is {scale} times {base_client}")
    check(len(controls) == len(base), f"{len(controls)} controls at {dpi} DPI, {len(base)} at 96")
    for b, c in zip(base, controls):
        name = f"{c[0]} \"{c[5]}\" at {dpi} DPI"
        if b[0] != c[0]:
            check(False, f"{name}: the controls come in another order")
            continue
        # A page control puts its pages below its tabs, whose height is the system's matter.
        if c[0] == "Cinelle.TTabSheet":
            continue
        # A closed drop-down list is as high as its font makes it.
        measured = (1, 2, 3) if c[0] == "Cinelle.TComboBox" else (1, 2, 3, 4)
        place_ok = all(abs(c[i] - b[i] * scale) <= 2 for i in measured)
        check(place_ok, f"{name}: {c[1:5]} is {scale} times {b[1:5]}")
sys.exit(1 if failures else 0)
PY
