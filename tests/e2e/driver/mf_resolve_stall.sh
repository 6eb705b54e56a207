#!/usr/bin/env bash
# Why Media Foundation's files are tried in the trial helper before the saver opens them: Media Foundation alone,
# with nothing of the saver, resolving the damaged files saver_modern.sh uses, now and then never gets a
# resolution back, and a process that ends then dies with SIGSEGV (exit status 139) at a fault at address 0 in
# Wine's system-call return. Only the helper resolves them now, and saver_modern.sh allows no status but 0.
# Not a CTest entry: it shows Wine's fault, which may come or go with Wine's version.
#   mf_resolve_stall.sh [runs] [passes over the files per run]   (the build tree's variables as for the e2e tests)
. "$(dirname "${BASH_SOURCE[0]}")/../lib.bash"
runs=${1:-6} passes=${2:-30}
dir=$(e2e_workdir)
trap 'rm -rf "$dir"' EXIT
bash "$CINELLE_SOURCE_DIR/tests/win/mf/make_movies.sh" "$dir" >/dev/null
cp "$CINELLE_BINARY_DIR/e2e-driver/mf_resolve.exe" "$dir/"
w=$(printf 'C:\\%s' "${dir#"$WINEPREFIX/drive_c/"}" | tr / '\\')
files=()
for _ in $(seq 1 "$passes"); do files+=("$w\\truncated.mp4" "$w\\no_moov.mp4" "$w\\text.mp4"); done
for i in $(seq 1 "$runs"); do
  rc=0
  WINEDEBUG=+seh timeout 300 wine "$dir/mf_resolve.exe" 5000 "${files[@]}" >"$dir/out" 2>"$dir/err" || rc=$?
  fault=$(grep -ac 'handle_syscall_fault code=c0000005 .*addr=(nil) ip=0 ' "$dir/err" || true)
  echo "run $i: exit status $rc; $(cat "$dir/out"); faults at address 0: $fault"
done
