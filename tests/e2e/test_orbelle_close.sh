# The launcher shows its window titled "Orbelle" and keeps it open until Alt+F4 closes it as a
# user would; the program ends. Twice in one session, as a user starts it again and again. The
# keys go to the window only once it is the active one: a key sent earlier goes elsewhere.
for run in 1 2; do
    wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
    start_program "$BIN/orbelle.exe"
    wid="$(wait_window '^Orbelle$' 30)" || fail "run $run: no window titled Orbelle"
    sleep 0.5
    screenshot "$ARTIFACTS/orbelle-window-$run.png"
    activate_window "$wid" 10 || fail "run $run: the launcher never became the active window"
    sleep 0.3
    [ -n "$(awk '$3 != "Z"' "/proc/$PROGRAM_PID/stat" 2>/dev/null)" ] || fail "run $run: the launcher closed by itself"
    xdotool key alt+F4
    wait_exit "$PROGRAM_PID" 15 || fail "run $run: orbelle.exe still running after Alt+F4"
done
