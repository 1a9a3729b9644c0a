# Clicking another window takes the activation away from the launcher: it closes and the
# program ends, writing its options.
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
start_program "$BIN/orbelle.exe"
wait_window '^Orbelle$' 30 >/dev/null || fail "no launcher window"
sleep 0.7
xmessage -geometry 300x100+800+300 "another window" &
EXTRA_PIDS+=($!)
other="$(wait_window '^xmessage$' 10)" || fail "no other window"
sleep 0.3
xdotool mousemove 900 340 click 1
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after another window was clicked"
wine_reg query 'HKCU\Software\Corvalin\Orbelle\1.0\Options' | grep -q ShellStartMenuFolderSize ||
    fail "options not written"
