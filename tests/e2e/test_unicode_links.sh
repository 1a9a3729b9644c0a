# Names outside the ANSI code page survive: a program with Japanese characters and a check mark
# in its name, started from the tree with AddMenuSelection on and no links.dat yet, joins the
# links with its name and path as they are (the file becomes UTF-8 with its mark), and the
# next start's quick-link menu starts it. The file's bytes are the proof: Wine starts a
# shortcut even by a path whose characters were replaced with "?".
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
folder="0 Orbelle Unicode"
name='Überprüfung 日本語 ✓'
probe="$TESTBIN/probe.exe"
started="$TESTBIN/probe-started.txt"
case_cleanup() {
    wine_run "$probe" --remove-menu-entry "$folder"
    rm -f "$started" "$links"
}
rm -f "$started"

copy_programs
rm -f "$links"

make_probe_entries "$folder" "$name"
[ -f "$menu_dir/$name.lnk" ] || fail "no Start menu entry $folder/$name"
entry_path="$(windows_path "$menu_dir/$name.lnk")"

wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderIndex /t REG_DWORD /d 0 /f >/dev/null
wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v AddMenuSelection /t REG_DWORD /d 1 /f >/dev/null

# ---- started from the tree: row 1 is the test folder, its entry row 2 once it is open ----
start_program "$app/orbelle.exe"
wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window"
sleep 1
find_tree_rows "$wid" || fail "no highlighted row in the tree"
xdotool mousemove "$TREE_X" "$(tree_row_y 1)"
sleep 0.3
xdotool click 1
sleep 0.5
xdotool mousemove "$TREE_X" "$(tree_row_y 2)"
sleep 0.3
xdotool click 1
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after the launch from the tree"
for _ in $(seq 100); do [ -s "$started" ] && break; sleep 0.1; done
[ -s "$started" ] || fail "the tree entry did not start the probe"
# UTF-8 with its mark, the name and the path exactly as the shell gave them.
printf '\xEF\xBB\xBF%s\t%s\r\n' "$name" "$entry_path" >"$work/expected"
cmp -s "$links" "$work/expected" || {
    od -c "$links" | head -12
    fail "links.dat does not hold the name and path unchanged"
}

# ---- the next start: the quick-link menu holds it, and choosing it starts the program ----
start_program "$app/orbelle.exe"
wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window at the second start"
sleep 1
find_arrow_button "$wid" || fail "no arrow button in the launcher window"
xdotool mousemove "$ARROW_X" "$ARROW_Y"
sleep 0.3
xdotool click 1
wait_popup_at "$ARROW_X" "$ARROW_Y" 10 || fail "no quick-link menu at the pointer"
sleep 0.5
screenshot "$ARTIFACTS/unicode-quicklinks.png"
xdotool mousemove $((ARROW_X + 40)) $((ARROW_Y + 12))
sleep 0.3
xdotool click 1
for _ in $(seq 100); do [ "$(wc -l <"$started")" -ge 2 ] && break; sleep 0.1; done
[ "$(wc -l <"$started")" -ge 2 ] || fail "choosing the quick link did not start the probe"
click_another_window
cmp -s "$links" "$work/expected" || {
    od -c "$links" | head -12
    fail "links.dat changed at the second run"
}
