#!/bin/bash
# Start-up benchmark of the run dialog: time from process start to the dialog being shown,
# with an empty history and with histories of 10,000 entries, each against the shell floor
# (a bare window program that first fetches the system image list, as run.exe must) started
# the same way in the same run. Prints each program's median and the ratio of the medians.
#   bench/rundialog.sh [--also OTHER.exe] [RUNS]    (default 15; builds the 64-bit programs first)
# --also runs another build of run.exe (a copy of an older one, say) in the same turns, beside
# the history of each case, so that a change is measured against it under the same load.
# runfiles.dat lives beside run.exe, so each case runs a copy of run.exe in a folder of its
# own. Not a test: nothing here passes or fails on a figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
also=""
if [ "${1:-}" = --also ]; then
    also="$(realpath "$2")"
    shift 2
fi
runs="${1:-15}"
entries=10000
cd "$root"
"$root/scripts/setup"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target run bench_shell_floor bench_startup >/dev/null
source "$root/scripts/wine-env" "$root/build/win64/wine-null"
wine_prefix_ready null
wine_warm
work="$(mktemp -d)"
trap 'wine_stop; rm -rf "$work"' EXIT

mkdir -p "$work/empty" "$work/dead" "$work/full"
for case in empty dead full; do
    cp "$root/build/win64/bin/run.exe" "$work/$case/"
    [ -n "$also" ] && cp "$also" "$work/$case/run-other.exe"
done
old_paths() {
    for ((i = $1; i < entries; i++)); do
        printf 'C:\\Programme\\Hersteller %d\\Anwendung %d\\Werkzeug %d.exe\r\n' "$((i % 97))" "$i" "$i"
    done
}
# "dead": paths of no file only, so the list's own cost shows. "full": the rows on screen name
# real programs of the prefix, whose icons are looked up as they would be.
old_paths 0 >"$work/dead/runfiles.dat"
{
    for name in notepad regedit winhlp32 explorer hh; do printf 'C:\\windows\\%s.exe\r\n' "$name"; done
    for name in cmd calc control msiexec notepad reg rundll32 taskmgr wordpad xcopy; do
        printf 'C:\\windows\\system32\\%s.exe\r\n' "$name"
    done
    old_paths 15
} >"$work/full/runfiles.dat"
cp "$work/full/runfiles.dat" "$work/full-before"
echo "history: $(wc -l <"$work/full/runfiles.dat") entries, $(stat -c %s "$work/full/runfiles.dat") bytes"

"$WINELOADER" reg delete 'HKCU\Software\Corvalin\Tessaly' /f >/dev/null 2>&1 || true
for case in empty dead full; do
    echo "--- run.exe with the $case history against the shell floor (load average $(cut -d' ' -f1-3 /proc/loadavg))"
    others=()
    [ -n "$also" ] && others=("$work/$case/run-other.exe" TMainForm)
    "$WINELOADER" "$root/build/win64/bench/bench_startup.exe" "$runs" \
        "$work/$case/run.exe" TMainForm \
        "$root/build/win64/bench/bench_shell_floor.exe" BenchShellFloor "${others[@]}" | sed -n '/^medians/,$p'
done
# Every run writes the history back on closing: it must come out as it went in.
cmp -s "$work/full-before" "$work/full/runfiles.dat" && echo "history file unchanged after the runs" ||
    echo "history file CHANGED by the runs"
