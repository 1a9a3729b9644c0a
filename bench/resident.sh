#!/bin/bash
# Resident launcher benchmark: on the three all-users Start menus of bench/startup.sh, from the
# Windows key event reaching the program to the launcher window being visible and to its first
# paint being done (marked as bench/startup.sh marks them), against the floor (a bare resident
# window program that shows its window for a key the same way), in turns; a plain start of
# orbelle.exe handing over to the resident launcher against a one-shot start, in turns; and
# the resident's working set against the one-shot's peak. On the last menu also CYCLES
# showings and hidings: the resident's memory after the first ten and at the end, and, counted
# in-process (bench_resident_soak), its GDI and USER objects.
#   bench/resident.sh [--null] [RUNS] [CYCLES]   (default 51 runs, 1000 cycles)
# By default in the X11 Wine prefix on a virtual display with a window manager, as a user sees
# the programs; --null uses the prefix with Wine's null display driver. The prefix's all-users
# Programs folder is put aside for the run and restored afterwards, and the launcher's registry
# key is removed. Not a test: nothing here passes or fails on a figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
driver=x11
if [ "${1:-}" = --null ]; then
    driver=null
    shift
fi
runs="${1:-51}"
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
    bench_menu "$label" "$top" "$folders" "$per"
    many=0
    [ "$label" = nested ] && many="$cycles"
    "$WINELOADER" "$bench/bench_resident.exe" "$runs" "$root/build/win64/bin/orbelle.exe" \
        "$bench/bench_resident_floor.exe" "$many" 9>&-
    if [ "$many" -gt 0 ]; then
        "$WINELOADER" "$bench/bench_resident_soak.exe" "$many" 9>&-
    fi
done <<'MENUS'
small 2 1 2
flat 300 0 0
nested 0 100 20
MENUS
