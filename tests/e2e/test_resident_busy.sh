# The Windows key never fails: after another window was closed with Alt+F4 (whose Alt release
# the key hook never sees) the Windows key still opens the launcher; while the launcher is busy
# writing links.dat whose lock another program holds, keys typed into another program arrive
# at once, and a plain start of the program waits and shows the resident launcher instead of a
# second one.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/resident.sh"
case_cleanup() {
    rm -f "$links" "$links.lock" "$links.lock.held"
}
copy_programs
rm -f "$links"
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderIndex /t REG_DWORD /d 0 /f >/dev/null

start_resident "$app/orbelle.exe"
focus_notepad

# ---- Alt+F4 closes another window: its Alt release goes nowhere the hook sees ----
"$WINELOADER" notepad </dev/null >/dev/null 2>&1 9>&- &
EXTRA_PIDS+=($!)
deadline=$((SECONDS + 30))
second=""
while [ -z "$second" ] && [ $SECONDS -lt $deadline ]; do
    second="$(xdotool search --onlyvisible --name 'Notepad$' 2>/dev/null | grep -v "^$notepad_wid\$" | head -1)"
    sleep 0.2
done
[ -n "$second" ] || fail "no second notepad"
activate_window "$second" 10 || fail "the second notepad does not get the keyboard"
xdotool key alt+F4
deadline=$((SECONDS + 15))
while xdotool search --onlyvisible --name 'Notepad$' 2>/dev/null | grep -q "^$second\$"; do
    [ $SECONDS -lt $deadline ] || fail "Alt+F4 did not close the second notepad"
    sleep 0.2
done
focus_notepad
xdotool key super
launcher_shown 15 >/dev/null || fail "after Alt+F4 elsewhere the Windows key did not show the launcher"

# ---- the launcher hides and writes links.dat, whose lock another program holds ----
# The save waits for the lock for about two seconds, taking no message meanwhile; keys typed
# into notepad at once do not wait for it.
lock="$("$WINELOADER" winepath -w "$links.lock" 2>/dev/null 9>&- | tr -d '\r')"
"$WINELOADER" "$TESTBIN/probe.exe" --hold-file "$lock" 120 </dev/null >/dev/null 2>&1 9>&- &
EXTRA_PIDS+=($!)
for _ in $(seq 100); do [ -f "$links.lock.held" ] && break; sleep 0.1; done
[ -f "$links.lock.held" ] || fail "the lock was not taken"
xdotool key Escape
wait_launcher_hidden 10 || fail "Esc did not hide the launcher"
xdotool type --delay 20 busy
wine_run "$TESTBIN/probe.exe" --text-arrives "Untitled - Notepad" busy OrbelleResident 20
case $? in
0) ;;
3) fail "the keys typed reached notepad only once the launcher was free again" ;;
*) fail "the keys typed never reached notepad" ;;
esac

# ---- a plain start while it is busy waits for it and shows it: never a second launcher ----
focus_notepad
xdotool key super
launcher_shown 15 >/dev/null || fail "the Windows key did not show the launcher"
xdotool key Escape
wait_launcher_hidden 10 || fail "Esc did not hide the launcher"
start_program "$app/orbelle.exe"
wait_exit "$PROGRAM_PID" 30 || fail "the plain start still runs: it did not hand over"
[ "$PROGRAM_EXIT" = 0 ] || fail "the plain start ended with $PROGRAM_EXIT"
launcher_shown 15 >/dev/null || fail "the plain start did not show the resident launcher"
shown=0
for id in $(xdotool search --onlyvisible --name '^Orbelle$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(WIDTH|HEIGHT)=')"
    [ "$WIDTH" -gt 1 ] && [ "$HEIGHT" -gt 1 ] && shown=$((shown + 1))
done
[ "$shown" = 1 ] || fail "$shown launcher windows show"
xdotool key Escape
wait_launcher_hidden 10 || fail "Esc did not hide the launcher"
running "$resident_pid" || fail "the resident launcher ended"
