# Typing a program's name and Enter, through the keyboard as a user types: a program on the
# search path (a folder of the test's own put on the launcher's PATH) and a program registered
# by a name other than its file's (App Paths) each start; a program's name with arguments
# typed after it starts the program with exactly those arguments.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
probe="$TESTBIN/probe.exe"
on_path="$WINEPREFIX/drive_c/orbelle-e2e-pfad"
registered="$WINEPREFIX/drive_c/orbelle-e2e-registriert"
app_key='HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths\zqanmeldung.exe'
case_cleanup() {
    rm -rf "$on_path" "$registered"
    wine_reg delete "$app_key" /f >/dev/null
}
rm -rf "$on_path" "$registered"
mkdir -p "$on_path" "$registered"
cp "$probe" "$on_path/zqsonde.exe"
cp "$probe" "$registered/zq-anders.exe"
wine_reg add "$app_key" /ve /d 'C:\orbelle-e2e-registriert\zq-anders.exe' /f >/dev/null || fail "cannot register the program"

start_launcher() {
    wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
    wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderIndex /t REG_DWORD /d 0 /f >/dev/null
    # The folder joins the launcher's search path as it joins any program's that Wine starts.
    WINEPATH='C:\orbelle-e2e-pfad' start_program "$BIN/orbelle.exe"
    wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window"
    sleep 1
    activate_window "$wid" 10 || fail "the launcher never became the active window"
    xdotool mousemove 1250 780
    sleep 0.5
}

# Waits for the started program's record beside it, and for the launcher to be gone.
expect_started() {
    local record="$1/probe-started.txt" what="$2"
    wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after Enter ($what)"
    for _ in $(seq 100); do [ -s "$record" ] && break; sleep 0.1; done
    [ -s "$record" ] || fail "$what did not start"
}

start_launcher
xdotool type --delay 40 "zqsonde"
xdotool key Return
expect_started "$on_path" "the program on the search path, by its name"

start_launcher
xdotool type --delay 40 "zqanmeldung"
xdotool key Return
expect_started "$registered" "the program registered by name"
grep -q '^args' "$registered/probe-started.txt" && fail "the registered program got arguments"

rm -f "$on_path/probe-started.txt"
start_launcher
# Typed and Enter at once: the command of the whole text runs.
xdotool type --delay 30 'zqsonde --record-args eins  "zwei drei" %WINDIR%'
xdotool key Return
expect_started "$on_path" "the program with arguments"
args="$(grep -a '^args ' "$on_path/probe-started.txt" | tr -d '\r')"
[ "$args" = 'args --record-args eins  "zwei drei" %WINDIR%' ] || fail "the program got the arguments: $args"
