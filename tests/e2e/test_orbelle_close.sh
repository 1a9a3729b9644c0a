# The launcher shows its window titled "Orbelle"; Alt+F4 closes it as a user would and the
# program ends.
start_program "$BIN/orbelle.exe"
wid="$(wait_window '^Orbelle$' 30)" || fail "no window titled Orbelle"
sleep 0.5
screenshot "$ARTIFACTS/orbelle-window.png"
xdotool windowactivate "$wid" 2>/dev/null
sleep 0.3
xdotool key alt+F4
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after Alt+F4"
