#!/bin/bash
# Benchmark of finding a program by typing in the launcher, in-process (bench_search): on the two
# larger menus of the start-up benchmark (300 shortcuts in the top folder; 2,000 shortcuts in
# 100 folders of 20), made for the run in a folder of the prefix that the tree shows, "programm 12"
# is typed a character at a time. Printed are the medians over the runs of: the first character
# to its result list painted (reading the Start menu included) and to the icons of the rows
# drawn; each further character to its list computed, painted, and with its icons.
#   bench/search.sh [--null] [RUNS]      (default 15 runs; builds the 64-bit programs first)
# By default the launcher runs in the X11 Wine prefix on a virtual display (Xvfb) with a window
# manager (openbox), as a user sees it; --null uses the prefix with Wine's null display driver.
# Not a test: nothing here passes or fails on a figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
driver=x11
if [ "${1:-}" = --null ]; then
    driver=null
    shift
fi
runs="${1:-15}"
text="programm 12"
cd "$root"
"$root/scripts/setup"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target bench_search bench_make_menu >/dev/null
bench="$root/build/win64/bench"
source "$root/scripts/wine-env" "$root/build/win64/wine-$driver"
wine_prefix_ready "$driver"

menu_windows='C:\bench-search-menu'
menu="$WINEPREFIX/drive_c/bench-search-menu"
work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""

wine_run() { "$WINELOADER" "$@" </dev/null 9>&-; }

cleanup() {
    rm -rf "$menu"
    wine_run reg delete 'HKCU\Software\Corvalin' /f >/dev/null 2>&1 || true
    wine_stop
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [ "$driver" = x11 ]; then
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(cat "$work/display")"
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
        sleep 0.05
    done
    # A server started for another display must not serve this one.
    wine_stop
fi
wine_warm
wine_run reg delete 'HKCU\Software\Corvalin' /f >/dev/null 2>&1 || true

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "Wine prefix: $driver display driver; $runs runs per menu; typed: \"$text\""
while read -r label top folders per; do
    rm -rf "$menu"
    mkdir -p "$menu"
    wine_run "$bench/bench_make_menu.exe" "$menu_windows" "$top" "$folders" "$per" >/dev/null
    : >"$work/lines"
    for _ in $(seq "$runs"); do
        wine_run "$bench/bench_search.exe" "$menu_windows" "$text" | tr -d '\r' >>"$work/lines"
    done
    # "char N: computed X ms, painted Y ms, icons Z ms, rows R"
    field() { awk -v first="$1" -v f="$2" '/^char / { n = $2 + 0; if ((first && n == 1) || (!first && n > 1)) print $f }' "$work/lines"; }
    echo
    echo "== $label: $top shortcuts in the top folder, $folders folders of $per shortcuts" \
        "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
    printf '%-40s %8s ms\n' "first character, list painted" "$(field 1 7 | median)"
    printf '%-40s %8s ms\n' "  of which reading the menu (apart)" "$(awk '/^parts:/ { print $3 }' "$work/lines" | median)"
    printf '%-40s %8s ms\n' "first character, with the icons" "$(field 1 10 | median)"
    printf '%-40s %8s ms\n' "further characters, list computed" "$(field 0 4 | median)"
    printf '%-40s %8s ms\n' "further characters, list painted" "$(field 0 7 | median)"
    printf '%-40s %8s ms\n' "further characters, with the icons" "$(field 0 10 | median)"
    echo "runs with a result: $(grep -c '^char 1:' "$work/lines") of $runs"
done <<'MENUS'
flat 300 0 0
nested 0 100 20
MENUS
