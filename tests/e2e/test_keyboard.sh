# The launcher with the keyboard alone, keys through the real keyboard path: Tab to
# "Ausführen" and the blank start the run dialog; Tab to the arrow button and Enter open the
# quick links below it, Down and Enter start the first one; Shift+F10 on a tree row opens the
# context menu below that row.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
folder="0 Orbelle Tasten"
probe="$TESTBIN/probe.exe"
started="$TESTBIN/probe-started.txt"
case_cleanup() {
    wine_run "$probe" --remove-menu-entry "$folder"
    rm -f "$started" "$links"
}
rm -f "$started"

copy_programs
make_probe_entries "$folder" "Tasten Probe"
printf '%s\r\n' "Tasten Probe	$(windows_path "$menu_dir/Tasten Probe.lnk")" >"$links"

wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderIndex /t REG_DWORD /d 0 /f >/dev/null

# Starts the launcher and waits until its window has the keyboard: sets wid.
start_launcher() {
    start_program "$app/orbelle.exe"
    wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window"
    activate_window "$wid" 10 || fail "the launcher window does not get the keyboard"
    sleep 1
}

# Presses keys one after another, as a user types them.
keys() {
    local key
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.3
    done
}

# Waits up to N seconds for a popup window of the launcher (a menu) and sets POPUP_X and
# POPUP_Y to its top-left corner.
wait_popup() {
    local deadline=$((SECONDS + $1)) line
    while [ $SECONDS -lt $deadline ]; do
        line="$(xwininfo -root -children 2>/dev/null | grep '("orbelle.exe" "orbelle.exe")' |
            sed -n 's/.* \([0-9]*\)x\([0-9]*\)+[-0-9]*+[-0-9]*  *+\([-0-9]*\)+\([-0-9]*\)$/\1 \2 \3 \4/p' |
            awk '$1 > 20 && $2 > 10 { print $3, $4; exit }')"
        if [ -n "$line" ]; then
            read -r POPUP_X POPUP_Y <<<"$line"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# ---- Tab to "Ausführen", the blank ----
start_launcher
keys Tab Tab Tab
screenshot "$ARTIFACTS/keyboard-focus-on-run-button.png" >/dev/null
keys space
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after the blank on Ausführen"
run_window="$(wait_window '^Programm ausführen$' 30)" || fail "no run dialog after the blank on Ausführen"
run_pid="$(xdotool getwindowpid "$run_window")"
activate_window "$run_window" 10
xdotool key Escape
for _ in $(seq 50); do [ -e "/proc/$run_pid" ] || break; sleep 0.1; done

# ---- Tab to the arrow button, Enter; Down and Enter in the menu ----
start_launcher
find_arrow_button "$wid" || fail "no arrow button in the launcher window"
# The pointer is away from the button: the menu opens at the button, not at the pointer.
xdotool mousemove 5 5
keys Tab Tab Tab Tab Tab Return
wait_popup 10 || fail "Enter on the arrow button opened no quick-link menu"
screenshot "$ARTIFACTS/keyboard-quick-links.png" >/dev/null
# Below the arrow button: its left edge lies a few pixels left of the glyph's middle.
[ "$POPUP_Y" -gt "$ARROW_Y" ] && [ "$POPUP_Y" -lt $((ARROW_Y + 40)) ] &&
    [ "$POPUP_X" -gt $((ARROW_X - 40)) ] && [ "$POPUP_X" -le "$ARROW_X" ] ||
    fail "the quick-link menu opened at $POPUP_X,$POPUP_Y, not below the arrow button at $ARROW_X,$ARROW_Y"
keys Down Return
for _ in $(seq 100); do [ -s "$started" ] && break; sleep 0.1; done
[ -s "$started" ] || fail "Enter on the first quick link did not start it"
activate_window "$wid" 10
xdotool key Escape
wait_exit "$PROGRAM_PID" 15 || fail "Esc did not close the launcher"

# ---- Shift+F10 on a tree row ----
start_launcher
find_tree_rows "$wid" || fail "no highlighted row in the tree"
# Row 0 is the Programs folder; Down selects row 1, the test folder.
keys Down shift+F10
wait_popup 10 || fail "Shift+F10 on a tree row opened no context menu"
screenshot "$ARTIFACTS/keyboard-tree-menu.png" >/dev/null
row_bottom=$((ROW_TOP + 2 * ROW_HEIGHT))
[ "$POPUP_Y" -ge $((row_bottom - 2)) ] && [ "$POPUP_Y" -le $((row_bottom + 2)) ] ||
    fail "the context menu opened at y $POPUP_Y, not below the selected row (bottom $row_bottom)"
[ "$POPUP_X" -gt "$TREE_X" ] || [ "$POPUP_X" -lt $((TREE_X - 200)) ] &&
    fail "the context menu opened at x $POPUP_X, outside the tree"
keys Escape Escape
wait_exit "$PROGRAM_PID" 15 || fail "Esc did not close the launcher after the context menu"
