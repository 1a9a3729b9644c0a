# The resident launcher and the other starts of the program: a second /resident start ends at
# once; a plain start shows the resident launcher and ends; the context menu's check item
# "Mit Windows-Taste öffnen" removes the Run value and ends the resident launcher, and in a
# one-shot launcher writes the value and starts one; "Beenden" ends it.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/resident.sh"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
case_cleanup() {
    wine_reg delete "$run_key" /v Orbelle /f >/dev/null
    rm -f "$links"
}
copy_programs
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderIndex /t REG_DWORD /d 0 /f >/dev/null

start_resident "$app/orbelle.exe"
focus_notepad

# ---- a second /resident start ends at once ----
start_program "$app/orbelle.exe" /resident
wait_exit "$PROGRAM_PID" 10 || fail "a second /resident start still runs"
[ "$PROGRAM_EXIT" = 0 ] || fail "a second /resident start ended with $PROGRAM_EXIT"
launcher_shown 1 >/dev/null && fail "a second /resident start showed a window"
running "$resident_pid" || fail "the first resident launcher ended"

# ---- a plain start hands over and ends ----
start_program "$app/orbelle.exe"
wait_exit "$PROGRAM_PID" 10 || fail "the plain start still runs: it did not hand over"
[ "$PROGRAM_EXIT" = 0 ] || fail "the plain start ended with $PROGRAM_EXIT"
launcher_shown 10 >/dev/null || fail "the plain start did not show the resident launcher"
screenshot "$ARTIFACTS/resident-handover.png" >/dev/null

# The context menu ends in the check item, "Beenden" (in the resident launcher only) and the three
# items for the tree's entry.
entry_items=3

# ---- the check item in the resident launcher: the value goes, and the launcher ends ----
wine_reg add "$run_key" /v Orbelle /t REG_SZ /d x /f >/dev/null
choose_from_end $((entry_items + 2))
wait_exit "$resident_pid" 15 || fail "the check item did not end the resident launcher"
[ -z "$(run_value)" ] || fail "the Run value is still there: $(run_value)"

# ---- the check item in a one-shot launcher: the value is written and a resident one starts ----
start_program "$app/orbelle.exe"
wid="$(launcher_shown 30)" || fail "no one-shot launcher"
activate_window "$wid" 10 || fail "the one-shot launcher does not get the keyboard"
sleep 0.5
choose_from_end $((entry_items + 1))
wine_run "$TESTBIN/probe.exe" --wait-window OrbelleResident 30 || fail "the check item started no resident launcher"
expected="\"$("$WINELOADER" winepath -w "$app/orbelle.exe" 2>/dev/null 9>&- | tr -d '\r')\" /resident"
run_value_is "$expected" || fail "Run value: '$(run_value)', expected '$expected'"
xdotool key Escape
wait_exit "$PROGRAM_PID" 15 || fail "the one-shot launcher still runs after Esc"

# ---- "Beenden" ends the resident launcher, and the mode stays on ----
sleep 1
focus_notepad
xdotool key super
launcher_shown 15 >/dev/null || fail "the Windows key did not show the resident launcher started by the check item"
choose_from_end $((entry_items + 1))
wine_run "$TESTBIN/probe.exe" --wait-window-gone OrbelleResident 15 || fail "Beenden did not end the resident launcher"
run_value_is "$expected" || fail "Beenden changed the Run value: $(run_value)"
