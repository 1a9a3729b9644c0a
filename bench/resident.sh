#!/bin/bash
# Resident launcher benchmark, on the three all-users Start menus of bench/startup.sh:
# - showings by the Windows key as a user's key: a window of the benchmark has the foreground and
#   the pointer, the key goes through the system's input, and each showing is timed from the
#   moment before the key is sent to the launcher window being visible, to its first pixels on
#   the screen and to its first frame whole on the screen (read back from the screen, against
#   the picture it settled to), and to nothing of it waiting for a paint (the figure this
#   benchmark gave before it read the screen); against the floor (a bare program that hooks the
#   keyboard the same way and shows a plain window of the launcher's size at the key's release),
#   in turns, a quarter of a second between a hiding and the next key;
# - a plain start of orbelle.exe handing over to the resident launcher against a one-shot start,
#   in turns, and the resident's working set against the one-shot's peak;
# - on the last menu CYCLES showings and hidings: the resident's memory after the first ten and
#   at the end, and, counted in-process (bench_resident_soak, always the build's own code), its
#   GDI and USER objects.
#   bench/resident.sh [--null] [--launcher ORBELLE.exe] [--menu small|flat|nested] [RUNS] [CYCLES]
#                                         (default 31 runs, 1000 cycles)
# --launcher measures another build of the launcher (a copy of an older orbelle.exe); --menu
# measures on one of the three menus only (the showings and hidings on it if it is the last).
# By default in the X11 Wine prefix on a virtual display with a window manager, as a user sees
# the programs; --null uses the prefix with Wine's null display driver. The prefix's all-users
# Programs folder is put aside for the run and restored afterwards, and the launcher's registry
# key is removed. Not a test: nothing here passes or fails on a figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
driver=x11
launcher="$root/build/win64/bin/orbelle.exe"
only=""
while [ $# -gt 0 ]; do
    case "$1" in
    --null) driver=null; shift ;;
    --launcher) launcher="$(realpath "$2")"; shift 2 ;;
    --menu) only="$2"; shift 2 ;;
    *) break ;;
    esac
done
runs="${1:-31}"
cycles="${2:-1000}"
cd "$root"
"$root/scripts/setup"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target orbelle bench_resident bench_resident_floor bench_resident_soak \
    bench_make_menu >/dev/null
bench="$root/build/win64/bench"
source "$root/scripts/wine-env" "$root/build/win64/wine-$driver"
wine_prefix_ready "$driver"

source "$root/bench/menu-prefix.sh"
bench_menu_prefix "$driver"

echo "Wine prefix: $driver display driver; $runs runs per menu, $cycles showings on the last"
# Label, shortcuts in the top folder, subfolders, shortcuts per subfolder.
while read -r label top folders per; do
    [ -n "$only" ] && [ "$label" != "$only" ] && continue
    bench_menu "$label" "$top" "$folders" "$per"
    many=0
    [ "$label" = nested ] && many="$cycles"
    "$WINELOADER" "$bench/bench_resident.exe" "$runs" "$launcher" \
        "$bench/bench_resident_floor.exe" "$many" 9>&-
    if [ "$many" -gt 0 ]; then
        "$WINELOADER" "$bench/bench_resident_soak.exe" "$many" 9>&-
    fi
done <<'MENUS'
small 2 1 2
flat 300 0 0
nested 0 100 20
MENUS
