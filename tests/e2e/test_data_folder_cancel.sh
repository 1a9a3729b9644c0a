# An unusable "AppPath" (a file stands where the data folder must be created): the folder
# browser "Applikationspfad wählen" opens at once, without a warning; Esc cancels it and the
# program ends without the launcher window ever showing and without writing its options.
export LC_ALL=C.UTF-8
base_unix="$WINEPREFIX/drive_c/orbelle-e2e-blocked"
key='HKCU\Software\Corvalin\Orbelle\1.0'
case_cleanup() {
    rm -rf "$base_unix"
    wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
}
rm -rf "$base_unix"
mkdir -p "$base_unix"
echo "in the way" >"$base_unix/Corvalin"
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
wine_reg add "$key" /v AppPath /t REG_SZ /d 'C:\orbelle-e2e-blocked' /f >/dev/null

# Watches for the launcher window from the start to the end of the program.
seen="$work/launcher-seen"
(
    while :; do
        for id in $(xdotool search --onlyvisible --name '^Orbelle$' 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
            [ "${WIDTH:-0}" -gt 1 ] && [ "${HEIGHT:-0}" -gt 1 ] && echo "$id" >>"$seen"
        done
        sleep 0.1
    done
) &
EXTRA_PIDS+=($!)

start_program "$BIN/orbelle.exe"
wid="$(wait_window '^Applikationspfad' 30)" || fail "no folder browser"
title="$(xdotool getwindowname "$wid")"
[ "$title" = "Applikationspfad wählen" ] || fail "folder browser titled '$title'"
sleep 0.5
screenshot "$ARTIFACTS/data-folder-browser.png"
if wait_window 'Orbelle' 1 >/dev/null; then fail "a window of the program besides the browser"; fi

xdotool windowactivate "$wid" 2>/dev/null
sleep 0.3
xdotool key Escape
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after cancelling the folder browser"
sleep 0.3
[ ! -s "$seen" ] || fail "the launcher window was shown"
[ "$PROGRAM_EXIT" -eq 0 ] || fail "exit code $PROGRAM_EXIT"

settings="$(wine_reg query "$key" /s)"
echo "$settings" | grep -q 'AppPath.*C:\\orbelle-e2e-blocked' || fail "AppPath changed: $settings"
echo "$settings" | grep -q 'Options' && fail "options written: $settings"
[ ! -d "$base_unix/Corvalin" ] || fail "the file in the way became a folder"
true
