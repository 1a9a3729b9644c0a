# Dragging a Start menu entry with the mouse onto another folder of the program tree moves its
# shortcut file into that folder on disk; the launcher stays open.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
probe="$TESTBIN/probe.exe"
case_cleanup() {
    wine_run "$probe" --remove-menu-entry "0 Orbelle Quelle"
    wine_run "$probe" --remove-menu-entry "0 Orbelle Ziel"
}
wine_run "$probe" --add-menu-entry "0 Orbelle Quelle" "Orbelle Probe" || fail "cannot make the Start menu entry"
wine_run "$probe" --add-menu-entry "0 Orbelle Ziel" "Orbelle Andere" || fail "cannot make the target folder"
programs="$(user_programs_folder)" || fail "no Programs folder"
source_lnk="$programs/0 Orbelle Quelle/Orbelle Probe.lnk"
target_lnk="$programs/0 Orbelle Ziel/Orbelle Probe.lnk"
[ -f "$source_lnk" ] || fail "the fixture shortcut is not at $source_lnk"
start_launcher_on_user_menu
find_tree_rows "$wid" || fail "no highlighted row in the tree"
# Folders come first and "0 ..." before letters: row 1 is "0 Orbelle Quelle", row 2 "0 Orbelle
# Ziel". Opening the first puts its entry in row 2 and the target folder in row 3.
xdotool mousemove "$TREE_X" "$(tree_row_y 1)"
sleep 0.3
xdotool click 1
sleep 0.7
from_y="$(tree_row_y 2)" to_y="$(tree_row_y 3)"
xdotool mousemove "$TREE_X" "$from_y"
sleep 0.3
xdotool mousedown 1
sleep 0.3
# Beyond the threshold in small steps, as a hand moves, then onto the target row.
for dx in 4 8 12 16; do
    xdotool mousemove $((TREE_X + dx)) "$from_y"
    sleep 0.1
done
xdotool mousemove $((TREE_X + 16)) "$to_y"
sleep 0.5
screenshot "$ARTIFACTS/folder-drag-over.png" >/dev/null
xdotool mouseup 1
for _ in $(seq 50); do [ -f "$target_lnk" ] && break; sleep 0.1; done
[ -f "$target_lnk" ] || fail "the shortcut did not arrive in the target folder"
[ -e "$source_lnk" ] && fail "the shortcut is still in its old folder"
[ -f "$programs/0 Orbelle Ziel/Orbelle Andere.lnk" ] || fail "the target folder lost its own entry"
sleep 1.5
screenshot "$ARTIFACTS/folder-drag-done.png" >/dev/null
[ -d "/proc/$PROGRAM_PID" ] && [ "$(awk '{print $3}' "/proc/$PROGRAM_PID/stat")" != Z ] ||
    fail "the launcher ended with the drag"
xdotool key Escape
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after Esc"
