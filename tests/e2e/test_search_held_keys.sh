# Keys that end a search, through the real keyboard path, with an entry of the program tree
# selected from the keyboard. Backspace pressed once more than the typed text needs (three
# times after one letter), Backspace held for a second after two letters, and Esc held for a
# second after two letters each leave the launcher open with the entry still selected: Enter
# then starts it. (Had a key reached the tree, the selection would be on a folder, which Enter
# opens or closes.)
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
folder="0 Orbelle Halten"
started="$TESTBIN/probe-started.txt"
case_cleanup() {
    wine_run "$TESTBIN/probe.exe" --remove-menu-entry "$folder"
    rm -f "$started"
}
make_probe_entries "$folder" "Halten Probe"

start_launcher() {
    rm -f "$started"
    start_launcher_on_user_menu
    activate_window "$wid" 10 || fail "the launcher window does not get the keyboard"
    # The pointer away from the window: the highlight follows it.
    xdotool mousemove 1250 780
    sleep 0.5
}

# Presses keys one after another, as a user types them.
keys() {
    local key
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
}

# Row 0 is the Programs folder and row 1 the test folder: Enter opens it, and Down selects
# the entry in it.
select_entry() {
    keys Down Return Down
    sleep 0.5
}

# Holds a key down for a second, longer than the keyboard's delay before it repeats.
hold() {
    xdotool keydown "$1"
    sleep 1
    xdotool keyup "$1"
    sleep 0.5
}

launcher_running() {
    local state
    state="$(awk '{print $3}' "/proc/$PROGRAM_PID/stat" 2>/dev/null)"
    [ -n "$state" ] && [ "$state" != Z ]
}

# Enter starts the selected entry, and the launcher ends.
expect_entry_started() {
    screenshot "$ARTIFACTS/$CASE-$1.png" >/dev/null
    launcher_running || fail "the launcher closed ($1)"
    xdotool key Return
    wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after Enter ($1): the entry is no longer selected"
    for _ in $(seq 100); do [ -s "$started" ] && break; sleep 0.1; done
    [ -s "$started" ] || fail "Enter did not start the selected entry ($1)"
}

start_launcher
select_entry
keys x BackSpace BackSpace BackSpace
expect_entry_started "three-backspaces"

start_launcher
select_entry
keys h a
hold BackSpace
expect_entry_started "backspace-held"

start_launcher
select_entry
keys h a
hold Escape
expect_entry_started "esc-held"
