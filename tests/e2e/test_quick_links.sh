# Quick links as a user meets them: the arrow button pops up the links of links.dat with their
# shell icons, choosing one starts it, and links.dat comes back with its byte-order mark and
# its entries, each ended by CR LF. With AddMenuSelection on, a program started from the tree
# joins the links.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
folder="0 Orbelle Links"
probe="$TESTBIN/probe.exe"
started="$TESTBIN/probe-started.txt"
case_cleanup() {
    wine_run "$probe" --remove-menu-entry "$folder"
    rm -f "$started" "$links"
}
rm -f "$started"

copy_programs

# Two shortcuts to the probe: one for the quick link, one to start from the tree.
make_probe_entries "$folder" "Baum Probe" "Schnell Probe"
quick_link="$(windows_path "$menu_dir/Schnell Probe.lnk")"
tree_link="$(windows_path "$menu_dir/Baum Probe.lnk")"

# UTF-8 with its mark; one line ends in a bare LF and the last one has no line break.
printf '\xEF\xBB\xBF%s\r\n%s\r\n%s\n%s' "Schnell Probe	$quick_link" "-" 'Windows-Ordner	C:\windows' \
    'Größe über alles	C:\windows\notepad.exe' >"$links"
printf '\xEF\xBB\xBF%s\r\n%s\r\n%s\r\n%s\r\n' "Schnell Probe	$quick_link" "-" 'Windows-Ordner	C:\windows' \
    'Größe über alles	C:\windows\notepad.exe' >"$work/expected"

wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderIndex /t REG_DWORD /d 0 /f >/dev/null

# ---- the quick-link menu ----
start_program "$app/orbelle.exe"
wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window"
sleep 1
find_arrow_button "$wid" || fail "no arrow button in the launcher window"
px=$ARROW_X
py=$ARROW_Y
xdotool mousemove "$px" "$py"
sleep 0.3
xdotool click 1
wait_popup_at "$px" "$py" 10 || fail "no quick-link menu at the pointer ($px,$py)"
sleep 0.5
screenshot "$ARTIFACTS/quicklinks-menu.png"

# The first item is the link to the probe.
xdotool mousemove $((px + 40)) $((py + 12))
sleep 0.3
xdotool click 1
for _ in $(seq 100); do [ -s "$started" ] && break; sleep 0.1; done
[ -s "$started" ] || fail "choosing the quick link did not start the probe"
# The launcher closes when it loses activation; the probe shows no window to take it, so the
# user clicks another one.
click_another_window
cmp -s "$links" "$work/expected" || {
    od -c "$links" | head -20
    fail "links.dat changed its mark, entries or line breaks"
}

# ---- a program started from the tree joins the links ----
wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v AddMenuSelection /t REG_DWORD /d 1 /f >/dev/null
start_program "$app/orbelle.exe"
wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window"
sleep 1
shot="$work/tree.png"
screenshot "$shot" >/dev/null
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The first tree row (the Programs folder) is highlighted after loading: the first blue run
# below the window's grey in a column inside the tree.
column=$((X + 200))
read -r row_top row_bottom < <(column_colors "$shot" "$column" "$Y" "$HEIGHT" |
    awk '$2 == 85 && $3 == 85 && $4 == 85 { grey = 1 }
         grey && $4 > $2 + 60 { if (!start) start = $1; end = $1; next }
         start { exit }
         END { print start, end }')
[ -n "$row_top" ] || fail "no highlighted row in the tree"
row_height=$((row_bottom - row_top + 1))
# Row 1 is the test folder; opened, its first entry is "Baum Probe" on row 2.
xdotool mousemove "$column" $((row_top + row_height + row_height / 2))
sleep 0.3
xdotool click 1
sleep 0.5
xdotool mousemove "$column" $((row_top + 2 * row_height + row_height / 2))
sleep 0.3
xdotool click 1
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after the launch from the tree"
for _ in $(seq 100); do [ "$(wc -l <"$started")" -ge 2 ] && break; sleep 0.1; done
[ "$(wc -l <"$started")" -ge 2 ] || fail "the tree entry did not start the probe"
printf '%s\r\n' "Baum Probe	$tree_link" >>"$work/expected"
cmp -s "$links" "$work/expected" || {
    od -c "$links" | tail -8
    fail "the program started from the tree was not appended to links.dat"
}
