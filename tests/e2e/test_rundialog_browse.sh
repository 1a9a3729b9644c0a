# The run dialog keeps the keyboard after its file dialog ("...") closes, with another program's
# window behind it: cancelled with Esc, the focus is back on "..." (Shift+Tab reaches the path
# field, where the typed path and Enter start the probe); a file chosen lands in the path field,
# which has the focus, so that Enter starts it. Nothing typed reaches the program behind.
source "$(dirname "${BASH_SOURCE[0]}")/rundialog.sh"
prepare_run_folder

# The program behind: Wine's notepad, which would take what is typed if it got the keyboard.
"$WINELOADER" notepad </dev/null >/dev/null 2>&1 9>&- &
EXTRA_PIDS+=($!)
notepad="$(wait_window 'Notepad$' 30)" || fail "no notepad window"
activate_window "$notepad" 10 || fail "notepad does not get the keyboard"

# Opens the run dialog in front of notepad and its file dialog from "...": sets dialog and files.
open_file_dialog() {
    open_dialog "$1"
    # The path field has the focus; "..." is next.
    xdotool key Tab
    sleep 0.3
    xdotool key space
    files=""
    for _ in $(seq 100); do
        files="$(xdotool getactivewindow 2>/dev/null)"
        [ -n "$files" ] && [ "$files" != "$dialog" ] && [ "$files" != "$notepad" ] && break
        files=""
        sleep 0.1
    done
    [ -n "$files" ] || fail "no file dialog ($1)"
    sleep 0.7
}

# Waits for the file dialog to be gone and says which window has the keyboard then.
after_file_dialog() {
    for _ in $(seq 50); do
        [ "$(xdotool getactivewindow 2>/dev/null)" != "$files" ] && break
        sleep 0.1
    done
    # The window manager hands the keyboard on in its own time (slowly on a busy machine).
    local active
    for _ in $(seq 100); do
        active="$(xdotool getactivewindow 2>/dev/null)"
        [ "$active" = "$dialog" ] && break
        sleep 0.1
    done
    [ "$active" = "$dialog" ] || fail "the run dialog lost the keyboard after the file dialog closed ($1): active $(xdotool getwindowname "$active" 2>/dev/null)"
    sleep 0.3
}

# Cancelled with Esc: the keyboard is the run dialog's, its focus on "...".
open_file_dialog "Esc"
xdotool key Escape
after_file_dialog "Esc"
xdotool key shift+Tab
sleep 0.3
xdotool type --delay 30 "$probe_path"
sleep 0.3
xdotool key Return
wait_exit "$PROGRAM_PID" 15 || fail "run.exe still running after the path typed after Esc"
wait_starts 1 || fail "the path typed after the file dialog was cancelled started nothing"

# A file chosen: in the path field, which has the keyboard.
open_file_dialog "a choice"
xdotool type --delay 30 "$probe_path"
sleep 0.3
xdotool key Return
after_file_dialog "a choice"
xdotool key Return
wait_exit "$PROGRAM_PID" 15 || fail "run.exe still running after Enter on the chosen file"
wait_starts 2 || fail "Enter after the choice started nothing"
[ "$(starts)" -eq 2 ] || fail "the probe was started $(starts) times"
