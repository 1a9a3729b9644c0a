#!/bin/bash
# Benchmark of finding a program by typing in the launcher, in-process (bench_search): on the two
# larger menus of the start-up benchmark (300 shortcuts in the top folder; 2,000 shortcuts in
# 100 folders of 20), made for the run in a folder of the prefix that the tree shows, "programm 12"
# is typed a character at a time. Printed are the medians over the runs of: the first character
# to its result list painted (reading the Start menu included) and to the icons of the rows
# drawn; each further character to its list computed, painted, and with its icons; and, apart,
# reading the Programs folders as the search reads them against the floor of that reading (the
# same folders listed bare in the same process), with the ratio of the two medians and the
# median of each run's ratio. Each turn runs the launcher twice: with the search's other sources
# (programs on the search path and registered by name, Control Panel items, the command row)
# and without them, as before them; the medians of both and their ratio are printed, and the
# reading of those sources apart (without their cache).
#   bench/search.sh [--null] [--history] [--idle MS | --cold] [--also OTHER.exe] [RUNS]
#                                        (default 15 runs; builds the 64-bit programs first)
# --cold removes the sources' cache (suchquellen.dat) before each run with them: the first key
# then reads them itself (without --idle, nothing is read ahead). Otherwise each run finds the
# cache that the run before it wrote.
# --also runs another build of bench_search.exe (a copy of an older one, say) in the same turns,
# so that a change is measured against it under the same machine load; its medians are printed
# beside this build's, with the ratio of this build's to the other's. (An older build that prints
# no floor, or its parts before the window opens, is compared on the typing only.)
# --history puts a full file of what the search learnt (suchverlauf.dat: 1,000 texts chosen, each
# related to the text typed, and 1,000 entries started) into the launcher's data folder for the
# runs; without it there is none, as before the first choice.
# --idle leaves the launcher idle MS milliseconds after its first paint before the first character
# (the launcher reads the folders ahead meanwhile); without it the first character comes at once.
# By default the launcher runs in the X11 Wine prefix on a virtual display (Xvfb) with a window
# manager (openbox), as a user sees it; --null uses the prefix with Wine's null display driver.
# Not a test: nothing here passes or fails on a figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
driver=x11
also=""
history=""
idle=""
cold=""
while [ $# -gt 0 ]; do
    case "$1" in
    --null) driver=null; shift ;;
    --history) history=1; shift ;;
    --idle) idle="$2"; shift 2 ;;
    --cold) cold=1; shift ;;
    --also) also="$(realpath "$2")"; shift 2 ;;
    *) break ;;
    esac
done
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
# The user's own folder of the launcher, below the local application data folder.
learnt="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Local/Corvalin/Orbelle/1.0/suchverlauf.dat"
# The sources' cache, beside the icon cache in the user's own folder.
sources_caches=("${learnt%/*}/suchquellen.dat")
xvfb_pid=""
wm_pid=""

wine_run() { "$WINELOADER" "$@" </dev/null 9>&-; }

cleanup() {
    rm -rf "$menu"
    rm -f "$learnt" "${sources_caches[@]}"
    wine_run reg delete 'HKCU\Software\Corvalin' /f >/dev/null 2>&1 || true
    wine_stop
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [ "$driver" = x11 ]; then
    source "$root/scripts/virtual-display"
    start_virtual_display "$work" >&2 || exit 1
    # A server started for another display must not serve this one.
    wine_stop
fi
wine_warm
wine_run reg delete 'HKCU\Software\Corvalin' /f >/dev/null 2>&1 || true

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# The ratio of two numbers, to two places; "-" when either is missing.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b + 0 == 0) print "-"; else printf "%.2f\n", a / b }'; }
# A figure in milliseconds; "-" when it is missing (a part that the other build does not print).
ms() { if [ -n "$1" ]; then echo "$1 ms"; else echo "-"; fi; }

rm -f "$learnt"
if [ -n "$history" ]; then
    mkdir -p "$(dirname "$learnt")"
    {
        printf '\xEF\xBB\xBF'
        for i in $(seq 0 999); do
            printf 'choice\tprogramm %d\t%d\t20250101%06d\t%s\\Programm %d.lnk\r\n' "$i" $((i % 7 + 1)) "$i" "$menu_windows" "$i"
            printf 'start\t%d\t20250101%06d\t%s\\Programm %d.lnk\r\n' $((i % 5 + 1)) "$i" "$menu_windows" "$i"
        done
    } >"$learnt"
fi

# The builds that take turns: this one with the other sources, this one without them, and the
# other one (with whatever it has).
programs=("$bench/bench_search.exe" "$bench/bench_search.exe")
extra=("" "--without-sources")
[ -n "$also" ] && { programs+=("$also"); extra+=(""); }
echo "Wine prefix: $driver display driver; $runs runs per menu; typed: \"$text\"" \
    "; idle before the first: ${idle:-0} ms; what the search learnt: $([ -n "$history" ] && echo "1,000 texts and starts" || echo "nothing")" \
    "; the sources' cache: $([ -n "$cold" ] && echo "removed before each run" || echo "the run before's")"
[ -n "$also" ] && echo "other build: $also"
while read -r label top folders per; do
    rm -rf "$menu"
    mkdir -p "$menu"
    wine_run "$bench/bench_make_menu.exe" "$menu_windows" "$top" "$folders" "$per" >/dev/null
    for i in "${!programs[@]}"; do : >"$work/lines$i"; done
    # The builds take turns, so that both see the same load.
    for _ in $(seq "$runs"); do
        for i in "${!programs[@]}"; do
            [ -n "$cold" ] && rm -f "${sources_caches[@]}"
            wine_run "${programs[$i]}" "$menu_windows" "$text" ${idle:-0} ${extra[$i]} | tr -d '\r' >>"$work/lines$i"
        done
    done
    # "char N: computed X ms, painted Y ms, icons Z ms, rows R"
    field() { awk -v first="$2" -v f="$3" '/^char / { n = $2 + 0; if ((first && n == 1) || (!first && n > 1)) print $f }' "$1"; }
    # "parts: read X ms, index Y ms, find Z ms (E entries, F found), floor W ms"
    part() { awk -v name="$2" '/^parts:/ { for (i = 2; i < NF; ++i) if ($i == name) print $(i + 1) + 0 }' "$1"; }
    # "sources: path and registered X ms, Control Panel Y ms (N entries)"
    source_part() { awk -v f="$2" '/^sources:/ { print $f + 0 }' "$1"; }
    echo
    echo "== $label: $top shortcuts in the top folder, $folders folders of $per shortcuts" \
        "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
    if [ -n "$also" ]; then
        printf '%-44s %13s %11s %7s %11s %7s\n' "" "with sources" "without" "ratio" "other" "ratio"
    else
        printf '%-44s %13s %11s %7s\n' "" "with sources" "without" "ratio"
    fi
    row() {
        local label="$1" with without other
        with="$("${@:2}" "$work/lines0" | median)"
        without="$("${@:2}" "$work/lines1" | median)"
        if [ -n "$also" ]; then
            other="$("${@:2}" "$work/lines2" | median)"
            printf '%-44s %13s %11s %7s %11s %7s\n' "$label" "$(ms "$with")" "$(ms "$without")" \
                "$(ratio "$with" "$without")" "$(ms "$other")" "$(ratio "$with" "$other")"
        else
            printf '%-44s %13s %11s %7s\n' "$label" "$(ms "$with")" "$(ms "$without")" "$(ratio "$with" "$without")"
        fi
    }
    # The median of each run's ratio of the two builds' figures (the runs take turns).
    perrun_ratio() {
        paste <("${@:2}" "$work/lines0") <("${@:2}" "$work/lines1") | awk '$2 > 0 { printf "%.4f\n", $1 / $2 }' |
            median | xargs -r printf '%-44s %13s\n' "$1"
    }
    first() { field "$2" 1 "$1"; }
    further() { field "$2" 0 "$1"; }
    parts() { part "$2" "$1"; }
    row "first character, list painted" first 7
    row "first character, with the icons" first 10
    row "further characters, list computed" further 4
    row "further characters, list painted" further 7
    row "further characters, with the icons" further 10
    row "apart: reading the Programs folders" parts read
    row "apart: the same folders listed bare (floor)" parts floor
    row "apart: folding and ordering the names" parts index
    perrun_ratio "first character painted, with/without, median of each run's" first 7
    printf '%-44s %13s\n' "apart: the sources on the path and registered" "$(ms "$(source_part "$work/lines1" 5 | median)")"
    printf '%-44s %13s\n' "apart: the Control Panel's items" "$(ms "$(source_part "$work/lines1" 9 | median)")"
    vsfloor() { ratio "$(part "$1" read | median)" "$(part "$1" floor | median)"; }
    printf '%-44s %13s\n' "reading vs floor (ratio of the medians)" "$(vsfloor "$work/lines0")"
    echo "runs with a result: $(grep -c '^char 1:' "$work/lines0") of $runs, without the sources:" \
        "$(grep -c '^char 1:' "$work/lines1") of $runs$([ -n "$also" ] && echo ", other: $(grep -c '^char 1:' "$work/lines2") of $runs")"
done <<'MENUS'
flat 300 0 0
nested 0 100 20
MENUS
