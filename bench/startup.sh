#!/bin/bash
# Start-up benchmark: time from process start to the launcher window being visible and painted,
# on three all-users Start menus made for the run, against the shell floor (a bare window
# program that first fetches the system image list, as the launcher must) started in turns
# with it in the same run. The small menu also runs against a bare window program.
#   bench/startup.sh [--null] [--also OTHER.exe] [RUNS]
#                                         (default 15 runs; builds the 64-bit programs first)
# --also runs another launcher program (an older build, say) in the same turns as a further
# baseline, so that a change is measured against it under the same machine load.
# By default the programs run as a user would see them: the X11 Wine prefix of the 64-bit build
# on a virtual display (Xvfb) with a window manager (openbox). --null uses the prefix with
# Wine's null display driver instead. The prefix's all-users Programs folder is put aside for
# the run and restored afterwards, and the launcher's registry key is removed.
# Not a test: nothing here passes or fails on a figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
driver=x11
also=""
while [ $# -gt 0 ]; do
    case "$1" in
    --null) driver=null; shift ;;
    --also) also="$(realpath "$2")"; shift 2 ;;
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

programs="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
saved="$programs.bench-saved"
work="$(mktemp -d)"
xvfb_pid=""
wm_pid=""

wine_run() { "$WINELOADER" "$@" </dev/null >/dev/null 9>&-; }

cleanup() {
    if [ -d "$saved" ]; then
        rm -rf "$programs"
        mv "$saved" "$programs"
    fi
    wine_run reg delete 'HKCU\Software\Corvalin' /f 2>/dev/null || true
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

mkdir -p "$programs"
[ -d "$saved" ] || mv "$programs" "$saved"
wine_run reg delete 'HKCU\Software\Corvalin' /f 2>/dev/null || true
wine_run reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderIndex /t REG_DWORD /d 1 /f

echo "Wine prefix: $driver display driver; $runs runs per menu"
# Label, shortcuts in the top folder, subfolders, shortcuts per subfolder.
while read -r label top folders per; do
    rm -rf "$programs"
    mkdir -p "$programs"
    wine_run "$bench/bench_make_menu.exe" 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs' \
        "$top" "$folders" "$per"
    echo
    echo "== $label: $top shortcuts in the top folder, $folders folders of $per shortcuts" \
        "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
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
