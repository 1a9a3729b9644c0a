# The link manager as a user meets it: the dots button opens "Dateilinks verwalten" on the
# remembered folder, the file chosen there is added with the plus button, Esc closes the dialog
# (and only the dialog, even held down), the new link is in the quick-link menu at once
# (choosing it starts it), and after the program ends it is in links.dat and the folder is
# remembered.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
fixture_unix="$WINEPREFIX/drive_c/Orbelle Linkprobe"
fixture='C:\Orbelle Linkprobe'
started="$fixture_unix/probe-started.txt"
case_cleanup() {
    rm -rf "$fixture_unix" "$links"
}

copy_programs
rm -f "$links"
# The folder the dialog opens holds one program: the probe, which records its start beside itself.
rm -rf "$fixture_unix"
mkdir -p "$fixture_unix" && cp "$TESTBIN/probe.exe" "$fixture_unix/Werkzeug Probe.exe" || fail "cannot make the fixture folder"

options='HKCU\Software\Corvalin\Orbelle\1.0\Options'
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
wine_reg add "$options" /v LinkDirectory /t REG_SZ /d "$fixture" /f >/dev/null

start_program "$app/orbelle.exe"
wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window"
sleep 1
find_arrow_button "$wid" || fail "no arrow button in the launcher window"
# The dots button sits one button further right, at the same height.
xdotool mousemove $((ARROW_X + 48)) "$ARROW_Y"
sleep 0.3
xdotool click 1
dialog="$(wait_window '^Dateilinks verwalten$' 15)" || fail "the dots button opened no link manager"
sleep 1.5
screenshot "$ARTIFACTS/link-manager.png"

# Tab from the folder tree to the file list, Home selects its first (and only) file.
xdotool key Tab
sleep 0.3
xdotool key Home
sleep 0.7
# The plus button turns blue once a file is selected; its glyph is the only blue in the
# bottom-left corner of the dialog (the other buttons stay grey without a selected link).
shot="$work/dialog.png"
screenshot "$shot" >/dev/null
eval "$(xdotool getwindowgeometry --shell "$dialog")"
left=$X top=$((Y + HEIGHT - 50))
read -r plus_x plus_y < <(convert "$shot" -crop "200x50+${left}+${top}" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4 \5/p' |
    awk -v left="$left" -v top="$top" '$5 > $3 + 60 && $5 > $4 { n++; sx += $1; sy += $2 }
        END { if (n > 20) printf "%d %d\n", sx / n + left, sy / n + top }')
[ -n "$plus_x" ] || fail "the plus button did not become usable after selecting the file"
xdotool mousemove "$plus_x" "$plus_y"
sleep 0.3
xdotool click 1
sleep 0.7
screenshot "$ARTIFACTS/link-manager-added.png" >/dev/null
# Esc held past the keyboard's repeat delay, as a busy machine may hold a key between its
# press and its release: the repeats must not reach the launcher once the dialog is gone.
xdotool keydown Escape
sleep 1.2
xdotool keyup Escape
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Dateilinks verwalten$' >/dev/null 2>&1 || break
    sleep 0.2
done
xdotool search --onlyvisible --name '^Dateilinks verwalten$' >/dev/null 2>&1 && fail "Esc did not close the link manager"
[ -d "/proc/$PROGRAM_PID" ] && [ "$(awk '{print $3}' "/proc/$PROGRAM_PID/stat")" != Z ] ||
    fail "the launcher ended with the link manager"

# The quick-link menu holds the new link at once: choosing it starts the probe.
sleep 0.5
xdotool mousemove "$ARROW_X" "$ARROW_Y"
sleep 0.3
xdotool click 1
wait_popup_at "$ARROW_X" "$ARROW_Y" 10 || fail "no quick-link menu at the pointer"
sleep 0.5
xdotool mousemove $((ARROW_X + 40)) $((ARROW_Y + 12))
sleep 0.3
xdotool click 1
for _ in $(seq 100); do [ -s "$started" ] && break; sleep 0.1; done
[ -s "$started" ] || fail "the link added in the link manager is not in the quick-link menu"

# The program ends when another window is clicked; links.dat and the folder are written.
click_another_window
printf '%s\r\n' "Werkzeug Probe	$fixture\\Werkzeug Probe.exe" >"$work/expected"
cmp -s "$links" "$work/expected" || {
    od -c "$links" | head -10
    fail "links.dat does not hold the added link"
}
wine_reg query "$options" /v LinkDirectory | grep -qiF "$fixture" || fail "the browse folder was not remembered"
