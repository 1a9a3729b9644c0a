# Sourced by the launcher benchmarks that run on made-up all-users Start menus (startup.sh,
# resident.sh), after scripts/wine-env: puts the prefix's all-users Programs folder aside for
# the run and restores it at the end, removes the launcher's registry key, and with the X11
# driver starts a virtual display with a window manager. Sets programs, work and wine_run.
#   bench_menu_prefix DRIVER
#   bench_menu LABEL TOP FOLDERS PER   makes the menu and prints its heading with the load
bench_menu_prefix() {
    local driver="$1"
    programs="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    saved="$programs.bench-saved"
    work="$(mktemp -d)"
    xvfb_pid=""
    wm_pid=""
    trap bench_menu_cleanup EXIT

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
}

wine_run() { "$WINELOADER" "$@" </dev/null >/dev/null 9>&-; }

bench_menu_cleanup() {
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

bench_menu() {
    local label="$1" top="$2" folders="$3" per="$4"
    rm -rf "$programs"
    mkdir -p "$programs"
    wine_run "$bench/bench_make_menu.exe" 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs' \
        "$top" "$folders" "$per"
    echo
    echo "== $label: $top shortcuts in the top folder, $folders folders of $per shortcuts" \
        "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
}
