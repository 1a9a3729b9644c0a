# Logging off ends the resident launcher with everything written: a font chosen in the launcher
# while it shows is in the registry once the log-off is through, without the launcher having
# closed first.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/resident.sh"
case_cleanup() { rm -f "$links"; }
copy_programs
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderIndex /t REG_DWORD /d 0 /f >/dev/null

start_resident "$app/orbelle.exe"
focus_notepad
xdotool key super
launcher_shown 15 >/dev/null || fail "the Windows key did not show the launcher"
# The context menu: Alle Benutzer, Aktueller Benutzer, (line), Kleine Schrift, Mittlere Schrift.
xdotool key shift+F10
wait_popup 10 || fail "no context menu"
for _ in 1 2 3 4; do xdotool key Down; sleep 0.2; done
xdotool key Return
sleep 1
launcher_visible_now || fail "the font item closed the launcher"
# Wine's log-off: every top-level window is asked and told, then the programs end.
wine_run wineboot --end-session
wait_exit "$resident_pid" 20 || fail "logging off did not end the resident launcher"
size="$(wine_reg query 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderSize)"
echo "$size" | grep -q 'ShellStartMenuFolderSize.*0xa' || fail "the font chosen was not written: $size"
