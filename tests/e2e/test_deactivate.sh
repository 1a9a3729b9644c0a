# Clicking another window takes the activation away from the launcher: it closes and the
# program ends, writing its options.
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
start_program "$BIN/orbelle.exe"
wait_window '^Orbelle$' 30 >/dev/null || fail "no launcher window"
sleep 0.7
click_another_window
wine_reg query 'HKCU\Software\Corvalin\Orbelle\1.0\Options' | grep -q ShellStartMenuFolderSize ||
    fail "options not written"
