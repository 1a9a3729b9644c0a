# The resident launcher and the Windows key, typed into Wine's notepad as a user types into any
# program: the resident start shows nothing; the key shows the launcher, Esc hides it and the
# process stays; the key with a program's name and Enter typed straight after it starts that
# program, which is in links.dat as soon as the launcher has hidden; a shortcut added to the
# Programs folder between two showings is found at the next one.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/resident.sh"
folder="0 Orbelle Resident"
started="$TESTBIN/probe-started.txt"
case_cleanup() {
    wine_run "$TESTBIN/probe.exe" --remove-menu-entry "$folder"
    rm -f "$started" "$links"
}
rm -f "$started"
copy_programs
rm -f "$links"
make_probe_entries "$folder" "Orbelle Sonde"
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderIndex /t REG_DWORD /d 0 /f >/dev/null
wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v AddMenuSelection /t REG_DWORD /d 1 /f >/dev/null

# ---- started, nothing shows ----
start_resident "$app/orbelle.exe"
focus_notepad
launcher_shown 2 >/dev/null && fail "the resident start showed a window"

# ---- the Windows key shows it, Esc hides it, the process stays ----
xdotool key super
wid="$(launcher_shown 15)" || fail "the Windows key did not show the launcher"
screenshot "$ARTIFACTS/resident-shown.png" >/dev/null
xdotool key Escape
wait_launcher_hidden 10 || fail "Esc did not hide the launcher"
sleep 0.5
running "$resident_pid" || fail "the resident launcher ended at Esc"
[ -f "$links" ] || fail "no links.dat written at the hiding"

# ---- the key, a name and Enter typed at once ----
focus_notepad
window_shot "$notepad_wid" "$work/notepad-before.png"
xdotool key --delay 0 super o r b e l l e space s o n Return
wait_started 1 || fail "typing a name straight after the Windows key and Enter started nothing"
wait_launcher_hidden 10 || fail "the launcher still shows after the start"
running "$resident_pid" || fail "the resident launcher ended after the start"
wait_links_line "^Orbelle Sonde	.*\\\\$folder\\\\Orbelle Sonde.lnk" || {
    od -c "$links" | tail -5
    fail "the program started is not in links.dat after the hiding"
}
# Nothing typed went to the window that had the keyboard before: notepad looks as it did (but
# for its blinking caret).
window_shot "$notepad_wid" "$work/notepad-after.png"
changed="$(compare -metric AE "$work/notepad-before.png" "$work/notepad-after.png" null: 2>&1 | cut -d' ' -f1)"
[ "${changed:-99999}" -lt 60 ] || {
    cp "$work/notepad-after.png" "$ARTIFACTS/resident-notepad-after.png"
    fail "notepad changed in $changed pixels: typing went there"
}

# ---- a shortcut added between two showings ----
wine_run "$TESTBIN/probe.exe" --add-menu-entry "$folder" "Neuling" || fail "cannot add the shortcut"
sleep 1.5
focus_notepad
xdotool key --delay 40 super n e u l i n g Return
wait_started 2 || fail "the shortcut added between two showings was not found"
wait_links_line "^Neuling	" || fail "the shortcut found is not the new one"
running "$resident_pid" || fail "the resident launcher ended"
