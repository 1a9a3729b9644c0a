#!/bin/bash
# Runs one end-to-end case against the built programs: a fresh Xvfb display with openbox, the
# X11 Wine prefix's server started on it, the case sourced with helper functions, and
# everything stopped again afterwards (programs, Wine server, window manager, display).
#   harness.sh CASE.sh BIN_DIR PREFIX_DIR ARTIFACT_DIR TEST_BIN_DIR
set -uo pipefail
case_file="$1"
BIN="$2"
prefix="$3"
ARTIFACTS="$4"
TESTBIN="$5"
CASE="$(basename "$case_file" .sh)"
root="$(cd "$(dirname "$0")/../.." && pwd)"
source "$root/scripts/wine-env" "$prefix"
mkdir -p "$ARTIFACTS"
work="$(mktemp -d)"
PROGRAM_PID=""
EXTRA_PIDS=()
xvfb_pid=""
wm_pid=""

cleanup() {
    local rc=$?
    [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null
    # A case may define case_cleanup to remove what it put into the prefix.
    declare -F case_cleanup >/dev/null && case_cleanup
    for p in "${EXTRA_PIDS[@]}"; do kill "$p" 2>/dev/null; done
    wine_stop
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
    exit $rc
}
trap cleanup EXIT

# ---- helpers for the cases ----

fail() {
    echo "FAIL: $*"
    screenshot "$ARTIFACTS/$CASE-failure.png"
    # Which window had the keyboard, and which were shown: a window that kept or lost the
    # activation is most of what a failed case can tell after the fact.
    echo "--- focus: $(xdotool getwindowfocus getwindowname 2>/dev/null || echo none)"
    echo "--- visible windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | paste -sd '|')"
    if [ -n "$wm_pid" ] && kill -0 "$wm_pid" 2>/dev/null; then echo "--- window manager running"
    else echo "--- window manager not running"; fi
    [ -s "$work/openbox.log" ] && { echo "--- window manager output"; tail -10 "$work/openbox.log"; }
    [ -s "$work/program.log" ] && { echo "--- program output"; tail -20 "$work/program.log"; }
    exit 1
}

screenshot() {
    import -display "$DISPLAY" -window root "$1" 2>/dev/null && echo "screenshot: $1"
}

# Starts a Windows program; its process id is PROGRAM_PID.
start_program() {
    "$WINELOADER" "$@" </dev/null >"$work/program.log" 2>&1 &
    PROGRAM_PID=$!
}

# Prints the id of the first visible window whose title matches, waiting up to N seconds.
# Windows of a pixel or less are passed over: a program's hidden owner window shares the
# title of its main window and is mapped that small.
wait_window() {
    local pattern="$1" deadline=$((SECONDS + $2)) id WIDTH HEIGHT
    while [ $SECONDS -lt $deadline ]; do
        for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
            if [ "${WIDTH:-0}" -gt 1 ] && [ "${HEIGHT:-0}" -gt 1 ]; then echo "$id"; return 0; fi
        done
        sleep 0.2
    done
    return 1
}

# Makes the window the active one, asking again until it is, for up to N seconds.
activate_window() {
    local wid="$1" deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        xdotool windowactivate "$wid" 2>/dev/null
        sleep 0.2
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$wid" ] && return 0
    done
    return 1
}

# Waits up to N seconds for a started process to end; an ended child may linger as a zombie.
wait_exit() {
    local pid="$1" deadline=$((SECONDS + $2)) state
    while [ $SECONDS -lt $deadline ]; do
        state="$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)"
        if [ -z "$state" ] || [ "$state" = Z ]; then
            wait "$pid" 2>/dev/null
            PROGRAM_EXIT=$?
            [ "$pid" = "$PROGRAM_PID" ] && PROGRAM_PID=""
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Shows a window of another program and clicks it, as a user ends the launcher's menu; the
# case fails unless the program then ends.
click_another_window() {
    xmessage -geometry 300x100+800+300 "another window" &
    EXTRA_PIDS+=($!)
    wait_window '^xmessage$' 10 >/dev/null || fail "no other window"
    sleep 0.3
    xdotool mousemove 900 340 click 1
    wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after another window was clicked"
}

# Runs a Windows helper program to its end, without a window of its own.
wine_run() {
    "$WINELOADER" "$@" </dev/null >/dev/null 2>&1 9>&-
}

# The colour of each pixel of one screen column, one "y r g b" line per pixel, from a picture.
column_colors() {
    local picture="$1" x="$2" top="$3" height="$4"
    convert "$picture" -crop "1x${height}+${x}+${top}" +repage -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
        awk -v top="$top" '{ print $1 + top, $2, $3, $4 }'
}

# Runs a registry command of the prefix (reg add|query|delete ...).
# On a busy machine Wine may now and then fail to start reg.exe ("Application could not be
# started ..."): asked again, a few times.
wine_reg() {
    local out rc attempt
    for attempt in 1 2 3 4 5; do
        out="$("$WINELOADER" reg "$@" </dev/null 2>/dev/null 9>&- | tr -d '\r')"
        rc=$?
        [[ "$out" == *"could not be started"* ]] || break
        sleep 0.5
    done
    [ -n "$out" ] && printf '%s\n' "$out"
    return $rc
}

# ---- display, window manager, Wine server ----

source "$root/scripts/virtual-display"
start_virtual_display "$work" || exit 1

# A server started for another display must not serve this one.
wine_stop
wine_warm

source "$case_file"
echo "PASS: $CASE"
