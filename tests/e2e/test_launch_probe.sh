# A click on a Start menu entry starts its program through the shell and ends the launcher;
# the options are written when the run ends.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
folder="0 Orbelle Test"
probe="$TESTBIN/probe.exe"
started="$TESTBIN/probe-started.txt"
case_cleanup() {
    wine_run "$probe" --remove-menu-entry "$folder"
    rm -f "$started"
}
rm -f "$started"
wine_run "$probe" --add-menu-entry "$folder" "Orbelle Probe" || fail "cannot make the Start menu entry"
start_launcher_on_user_menu
shot="$ARTIFACTS/launcher.png"
screenshot "$shot"
eval "$(xdotool getwindowgeometry --shell "$wid")"

# The tree's first row (the Programs folder itself) is selected after loading and drawn in
# the menu highlight colour: in a column inside the tree, the first blue run after the
# window's grey (the caption bar above is blue too).
echo "window at $X,$Y size ${WIDTH}x$HEIGHT"
column=$((X + 200))
read -r row_top row_bottom < <(column_colors "$shot" "$column" "$Y" "$HEIGHT" |
    awk '$2 == 85 && $3 == 85 && $4 == 85 { grey = 1 }
         grey && $4 > $2 + 60 { if (!start) start = $1; end = $1; next }
         start { exit }
         END { print start, end }')
[ -n "$row_top" ] || fail "no highlighted row in the tree"
row_height=$((row_bottom - row_top + 1))
echo "tree rows: first at $row_top, $row_height pixels high"

# Row 1 is the test folder (folders first, "0..." before letters): open it, then row 2 is the
# entry inside it.
xdotool mousemove "$column" $((row_top + row_height + row_height / 2))
sleep 0.3
xdotool click 1
sleep 0.5
xdotool mousemove "$column" $((row_top + 2 * row_height + row_height / 2))
sleep 0.3
screenshot "$ARTIFACTS/launcher-folder-open.png"
xdotool click 1

wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after the launch"
for _ in $(seq 100); do [ -s "$started" ] && break; sleep 0.1; done
[ -s "$started" ] || fail "the probe was not started"
options="$(wine_reg query 'HKCU\Software\Corvalin\Orbelle\1.0\Options')"
echo "$options" | grep -q 'ShellStartMenuFolderIndex.*0x0' || fail "folder index not written: $options"
echo "$options" | grep -q 'ShellStartMenuFolderSize.*0x8' || fail "folder size not written: $options"
