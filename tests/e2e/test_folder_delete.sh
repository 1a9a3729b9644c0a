# "Löschen" in the context menu deletes the folder under the pointer after the shell's own
# confirmation, answered with the keyboard: Esc keeps the folder, Enter deletes it with its
# entry. The launcher stays open meanwhile.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
probe="$TESTBIN/probe.exe"
case_cleanup() {
    wine_run "$probe" --remove-menu-entry "0 Orbelle Weg"
}
wine_run "$probe" --add-menu-entry "0 Orbelle Weg" "Orbelle Probe" || fail "cannot make the Start menu entry"
programs="$(user_programs_folder)" || fail "no Programs folder"
doomed="$programs/0 Orbelle Weg"
[ -f "$doomed/Orbelle Probe.lnk" ] || fail "the fixture folder is not at $doomed"
start_launcher_on_user_menu
find_tree_rows "$wid" || fail "no highlighted row in the tree"

# Row 1 is the fixture folder: the pointer selects it, the right button opens the context menu,
# whose last items are "Löschen", "Öffnen...", "Suchverlauf löschen", "Mit Windows-Taste öffnen"
# and the three for an entry ("Als Administrator ausführen", "Dateispeicherort öffnen",
# "Eigenschaften"; not enabled on a folder, but passed over by the keys all the same).
delete_row_1() {
    xdotool mousemove "$TREE_X" "$(tree_row_y 1)"
    sleep 0.4
    xdotool click 3
    wait_popup_at "$TREE_X" "$(tree_row_y 1)" 10 || fail "no context menu at the pointer"
    sleep 0.4
    xdotool key Up Up Up Up Up Up Up Return
}
# The shell's confirmation: a window of the launcher's process other than the launcher itself.
wait_confirmation() {
    local deadline=$((SECONDS + 15)) id
    while [ $SECONDS -lt $deadline ]; do
        for id in $(xdotool search --onlyvisible --pid "$PROGRAM_PID" 2>/dev/null); do
            [ "$id" = "$wid" ] && continue
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
            [ "${WIDTH:-0}" -gt 100 ] && [ "${HEIGHT:-0}" -gt 50 ] && { echo "$id"; return 0; }
        done
        sleep 0.2
    done
    return 1
}

delete_row_1
confirm="$(wait_confirmation)" || fail "the shell asked no confirmation"
echo "confirmation: $(xdotool getwindowname "$confirm")"
screenshot "$ARTIFACTS/folder-delete-confirmation.png" >/dev/null
xdotool key Escape
sleep 1
[ -f "$doomed/Orbelle Probe.lnk" ] || fail "Esc in the confirmation deleted the folder"
[ -d "/proc/$PROGRAM_PID" ] && [ "$(awk '{print $3}' "/proc/$PROGRAM_PID/stat")" != Z ] ||
    fail "the launcher ended with the confirmation"

delete_row_1
confirm="$(wait_confirmation)" || fail "the shell asked no confirmation the second time"
xdotool key Return
for _ in $(seq 50); do [ -e "$doomed" ] || break; sleep 0.1; done
[ -e "$doomed" ] && fail "Enter in the confirmation did not delete the folder"
[ -d "/proc/$PROGRAM_PID" ] && [ "$(awk '{print $3}' "/proc/$PROGRAM_PID/stat")" != Z ] ||
    fail "the launcher ended with the deletion"
screenshot "$ARTIFACTS/folder-delete-done.png" >/dev/null
xdotool key Escape
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after Esc"
