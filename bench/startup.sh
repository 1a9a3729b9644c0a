#!/bin/bash
# Start-up benchmark: time from process start to the launcher window being shown, against a
# minimal Win32 window program started the same way in the same run (ratio of medians).
#   bench/startup.sh [RUNS]      (default 15; builds the 64-bit programs first)
# Runs in the null-driver Wine prefix of the 64-bit build, where nothing but the programs
# themselves takes time. Not a test: nothing here passes or fails on a figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-15}"
cd "$root"
"$root/scripts/setup"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target orbelle bench_minimal_window bench_startup >/dev/null
source "$root/scripts/wine-env" "$root/build/win64/wine-null"
wine_prefix_ready null
wine_warm
trap wine_stop EXIT
"$WINELOADER" "$root/build/win64/bench/bench_startup.exe" "$runs" \
    "$root/build/win64/bin/orbelle.exe" TMainForm \
    "$root/build/win64/bench/bench_minimal_window.exe" BenchMinimalWindow
