# "Ausführen" ends the launcher and starts run.exe from the launcher's own folder, without
# arguments, also when that folder's name holds blanks.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
app="$work/Orbelle Programme, Test"
mkdir -p "$app" && cp "$BIN/orbelle.exe" "$BIN/run.exe" "$app/" || fail "cannot copy the programs"
case_cleanup() {
    local data
    data="$(launcher_data_folder)" && rm -f "$data/links.dat"
}
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null

start_program "$app/orbelle.exe"
wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window"
sleep 1
find_arrow_button "$wid" || fail "no arrow button in the launcher window"
# Both buttons keep their distance to the window's right edge: the middle of "Ausführen"
# (design bounds 347, 304, 160 x 41) lies 23 pixels right of and 113 above the middle of the
# arrow button (384, 423, 41 x 28).
xdotool mousemove $((ARROW_X + 23)) $((ARROW_Y - 113))
sleep 0.3
xdotool click 1
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after Ausführen"

run_window="$(wait_window '^Programm ausführen$' 30)" || fail "no run dialog after Ausführen"
screenshot "$ARTIFACTS/run-from-launcher.png"
# Wine shows a program's Windows command line as the process's own.
run_pid="$(xdotool getwindowpid "$run_window")"
command_line="$(tr '\0' ' ' <"/proc/$run_pid/cmdline" | sed 's/ *$//')"
expected="Z:${app//\//\\}\\run.exe"
[ "$command_line" = "$expected" ] || fail "run dialog started as '$command_line', expected '$expected'"

xdotool windowactivate "$run_window" 2>/dev/null
sleep 0.3
xdotool key alt+F4
for _ in $(seq 50); do [ -e "/proc/$run_pid" ] || break; sleep 0.1; done
