#!/bin/bash
# Start-up benchmark: time from process start to the launcher window being visible and painted,
# on three all-users Start menus made for the run, against the shell floor (a bare window
# program that first fetches the system image list, as the launcher must) started in turns
# with it in the same run. The small menu also runs against a bare window program.
#   bench/startup.sh [--null] [--also OTHER.exe] [--menu small|flat|nested] [RUNS]
#                                         (default 15 runs; builds the 64-bit programs first)
# --also runs another launcher program (an older build, say) in the same turns as a further
# baseline, so that a change is measured against it under the same machine load. --menu runs on
# one of the three menus only.
# By default the programs run as a user would see them: the X11 Wine prefix of the 64-bit build
# on a virtual display (Xvfb) with a window manager (openbox). --null uses the prefix with
# Wine's null display driver instead. The prefix's all-users Programs folder is put aside for
# the run and restored afterwards, and the launcher's registry key is removed.
# Not a test: nothing here passes or fails on a figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
driver=x11
also=""
only=""
while [ $# -gt 0 ]; do
    case "$1" in
    --null) driver=null; shift ;;
    --also) also="$(realpath "$2")"; shift 2 ;;
    --menu) only="$2"; shift 2 ;;
    *) break ;;
    esac
done
runs="${1:-15}"
cd "$root"
"$root/scripts/setup"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target orbelle bench_minimal_window bench_shell_floor bench_startup \
    bench_make_menu >/dev/null
bench="$root/build/win64/bench"
source "$root/scripts/wine-env" "$root/build/win64/wine-$driver"
wine_prefix_ready "$driver"

source "$root/bench/menu-prefix.sh"
bench_menu_prefix "$driver"

echo "Wine prefix: $driver display driver; $runs runs per menu"
# Label, shortcuts in the top folder, subfolders, shortcuts per subfolder.
while read -r label top folders per; do
    [ -n "$only" ] && [ "$label" != "$only" ] && continue
    bench_menu "$label" "$top" "$folders" "$per"
    baselines=("$bench/bench_shell_floor.exe" BenchShellFloor)
    [ "$label" = small ] && baselines+=("$bench/bench_minimal_window.exe" BenchMinimalWindow)
    [ -n "$also" ] && baselines+=("Z:${also//\//\\}" TMainForm)
    "$WINELOADER" "$bench/bench_startup.exe" "$runs" "$root/build/win64/bin/orbelle.exe" TMainForm \
        "${baselines[@]}" 9>&-
done <<'MENUS'
small 2 1 2
flat 300 0 0
nested 0 100 20
MENUS
