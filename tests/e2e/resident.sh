# Functions for the cases of the resident launcher; sourced by such cases after
# launcher_window.sh.
#
# The key hook sees the keyboard only while a window of a Wine program has the focus: the
# cases type into Wine's notepad, as a user types into any program before the Windows key.

# Starts Wine's notepad and gives it the keyboard: sets notepad_wid.
focus_notepad() {
    if [ -z "${notepad_wid:-}" ]; then
        "$WINELOADER" notepad </dev/null >/dev/null 2>&1 9>&- &
        EXTRA_PIDS+=($!)
        notepad_wid="$(wait_window 'Notepad$' 30)" || fail "no notepad window"
    fi
    activate_window "$notepad_wid" 10 || fail "notepad does not get the keyboard"
}

# Starts orbelle.exe /resident (from the folder given, default the build's) and waits until its
# hidden window is there, without showing anything: sets resident_pid.
start_resident() {
    local program="${1:-$BIN/orbelle.exe}"
    "$WINELOADER" "$program" /resident </dev/null >"$work/resident.log" 2>&1 &
    resident_pid=$!
    EXTRA_PIDS+=("$resident_pid")
    # Its start-up is done once the hidden window that other starts find is there.
    wine_run "$TESTBIN/probe.exe" --wait-window OrbelleResident 30 || fail "the resident launcher did not come up"
    sleep 0.5
    running "$resident_pid" || fail "the resident launcher ended at its start"
}

# A picture of the window with the id given, as the screen shows it now.
window_shot() {
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$1")"
    screenshot "$work/screen.png" >/dev/null
    convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}

# Whether the process still runs (an ended child may linger as a zombie).
running() {
    local state
    state="$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)"
    [ -n "$state" ] && [ "$state" != Z ]
}

# The launcher window shown now, or nothing (waiting up to N seconds for it).
launcher_shown() {
    wait_window '^Orbelle$' "$1"
}

# Whether a window titled Orbelle shows now, larger than the program's owner window (which
# has the same title and is mapped a pixel small).
launcher_visible_now() {
    local id WIDTH HEIGHT
    for id in $(xdotool search --onlyvisible --name '^Orbelle$' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
        [ "${WIDTH:-0}" -gt 1 ] && [ "${HEIGHT:-0}" -gt 1 ] && return 0
    done
    return 1
}

# Waits up to N seconds for the launcher window to be gone.
wait_launcher_hidden() {
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        launcher_visible_now || return 0
        sleep 0.2
    done
    return 1
}

# The number of lines of the probe's record of its starts.
started_count() {
    if [ -f "$started" ]; then wc -l <"$started"; else echo 0; fi
}

# Waits up to 10 s for a line of links.dat to match the pattern (grep's): the launcher that
# stays writes it as it hides, a moment after the program it started is up.
wait_links_line() {
    for _ in $(seq 100); do grep -a -q "$1" "$links" 2>/dev/null && return 0; sleep 0.1; done
    return 1
}

# Waits up to 10 s for the probe's record to reach N lines.
wait_started() {
    for _ in $(seq 100); do [ "$(started_count)" -ge "$1" ] && return 0; sleep 0.1; done
    return 1
}

# The Run value of the current user's logon programs that starts the resident launcher, as
# reg query prints it; empty when there is none.
run_value() {
    wine_reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Orbelle |
        sed -n 's/^ *Orbelle *REG_SZ *//p'
}

# Whether the Run value reads VALUE, asked again for up to 10 s: on a busy machine a query of
# the registry may come back empty once.
run_value_is() {
    local deadline=$((SECONDS + 10))
    while :; do
        [ "$(run_value)" = "$1" ] && return 0
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.3
    done
}

# Opens the launcher's context menu with the keyboard and chooses the item N places from its
# end (1: the last one).
choose_from_end() {
    xdotool key shift+F10
    wait_popup 10 || fail "no context menu"
    local i
    for i in $(seq "$1"); do xdotool key Up; sleep 0.2; done
    xdotool key Return
}

# Waits up to N seconds for a popup window of the launcher (a menu: a window of the program
# straight below the root, larger than the program's hidden owner).
wait_popup() {
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        xwininfo -root -children 2>/dev/null | grep '("orbelle.exe" "orbelle.exe")' |
            sed -n 's/.* \([0-9]*\)x\([0-9]*\)+[-0-9]*+[-0-9]*  *+\([-0-9]*\)+\([-0-9]*\)$/\1 \2/p' |
            awk '$1 > 20 && $2 > 10 { found = 1 } END { exit !found }' && return 0
        sleep 0.2
    done
    return 1
}
