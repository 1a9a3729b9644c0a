# At 144 pixels per inch (150 %) the launcher is laid out half as large again: its design
# client area of 514 x 497 becomes 771 x 746, with fonts and distances to match.
case_cleanup() {
    wine_reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null
}
wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
# The density is read when the server starts.
wine_stop
wine_warm
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null

start_program "$BIN/orbelle.exe"
wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window"
sleep 1
screenshot "$ARTIFACTS/launcher-144dpi.png"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window ${WIDTH}x$HEIGHT"
# The frame adds a few pixels to the client area, never as much as 40.
[ "$WIDTH" -ge 771 ] && [ "$WIDTH" -lt 811 ] || fail "window width $WIDTH for a client width of 771"
[ "$HEIGHT" -ge 746 ] && [ "$HEIGHT" -lt 800 ] || fail "window height $HEIGHT for a client height of 746"
xdotool key --window "$wid" Escape
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after Esc"
