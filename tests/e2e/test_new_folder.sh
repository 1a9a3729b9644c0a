# "Ordner erstellen" opens the new-folder dialog; a typed name and Enter create the folder in the
# Programs folder, and the tree shows it at once: the entry that was one row below the fixture
# folder is now one row further down, where a click starts it.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
probe="$TESTBIN/probe.exe"
started="$TESTBIN/probe-started.txt"
case_cleanup() {
    wine_run "$probe" --remove-menu-entry "0 Orbelle Probe"
    wine_run "$probe" --remove-menu-entry "0 Orbelle 0Neu"
    [ -n "$data" ] && rm -rf "$data/0 Orbelle 0Neu" "$data/links.dat"
    rm -f "$started"
}
rm -f "$started"
data="$(launcher_data_folder)" || fail "no data folder"
wine_run "$probe" --add-menu-entry "0 Orbelle Probe" "Orbelle Probe" || fail "cannot make the Start menu entry"
programs="$(user_programs_folder)" || fail "no Programs folder"
made="$programs/0 Orbelle 0Neu"
rm -rf "$made" "$data/0 Orbelle 0Neu"
start_launcher_on_user_menu
find_tree_rows "$wid" || fail "no highlighted row in the tree"
find_arrow_button "$wid" || fail "no arrow button in the launcher window"
# The Programs folder is selected. The middle of "Ordner erstellen" (design bounds 347, 352,
# 160 x 41) lies 23 pixels right of and 65 above the middle of the arrow button.
xdotool mousemove $((ARROW_X + 23)) $((ARROW_Y - 65))
sleep 0.3
xdotool click 1
dialog="$(wait_window '^Ordner erstellen$' 15)" || fail "no new-folder dialog"
sleep 0.7
xdotool type --delay 50 "0 Orbelle 0Neu"
sleep 0.3
screenshot "$ARTIFACTS/new-folder-dialog.png" >/dev/null
xdotool key Return
for _ in $(seq 50); do [ -d "$made" ] && break; sleep 0.1; done
[ -d "$made" ] || fail "no new folder in the Programs folder"
[ -e "$data/0 Orbelle 0Neu" ] && fail "the new folder stayed in the data folder"
xdotool search --onlyvisible --name '^Ordner erstellen$' >/dev/null 2>&1 && fail "the dialog is still open"
[ -d "/proc/$PROGRAM_PID" ] && [ "$(awk '{print $3}' "/proc/$PROGRAM_PID/stat")" != Z ] ||
    fail "the launcher ended with the dialog"
sleep 0.5
screenshot "$ARTIFACTS/new-folder-tree.png" >/dev/null

# "0 Orbelle 0Neu" sorts before "0 Orbelle Probe": the fixture folder is now row 2 and its
# entry, once opened, row 3.
xdotool mousemove "$TREE_X" "$(tree_row_y 2)"
sleep 0.3
xdotool click 1
sleep 0.7
xdotool mousemove "$TREE_X" "$(tree_row_y 3)"
sleep 0.3
xdotool click 1
wait_exit "$PROGRAM_PID" 15 || fail "the new folder does not show in the tree: no entry started from row 3"
for _ in $(seq 100); do [ -s "$started" ] && break; sleep 0.1; done
[ -s "$started" ] || fail "the probe was not started"
