# Whatever the user's machine holds (a damaged or huge links.dat, settings of the wrong type or
# out of range, a placement off the screen, odd entries in the Start menu), the launcher shows
# its window on the screen, ends on Esc, and loses none of the user's data: a damaged links.dat
# is kept beside the new one. Each case prints one "case:" line with what was seen.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
key='HKCU\Software\Corvalin\Orbelle\1.0'
data="$(launcher_data_folder)" || fail "no data folder"
links="$data/links.dat"
probe="$TESTBIN/probe.exe"
gone="$TESTBIN/probe-gone.exe"
fixture="0 Orbelle Fremdes"
long_name="$(printf 'L%.0s' $(seq 246)).txt"
case_cleanup() {
    rm -f "$links" "$links".damaged-* "$gone"
    [ -n "${programs:-}" ] && rm -f "$programs/Kaputt.lnk" "$programs/Fehlt.lnk" "$programs/$long_name"
    wine_run "$probe" --remove-menu-entry "$fixture"
}

# Starts the launcher, checks that its window shows on the screen, ends it with Esc.
run_launcher() {
    local name="$1" wid
    start_program "$BIN/orbelle.exe"
    wid="$(wait_window '^Orbelle$' 30)" || fail "$name: no launcher window"
    sleep 0.7
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    screenshot "$ARTIFACTS/bad-input-$name.png" >/dev/null
    # At least a corner of the window lies on the 1280 x 800 screen.
    [ "$X" -lt 1280 ] && [ "$Y" -lt 800 ] && [ $((X + WIDTH)) -gt 0 ] && [ $((Y + HEIGHT)) -gt 0 ] ||
        fail "$name: window at $X,$Y (${WIDTH}x$HEIGHT) is off the screen"
    # Esc through the keyboard, to the active window: a key sent to the window alone leaves
    # Wine believing it is still held, and the next start would see it.
    activate_window "$wid" 10 || fail "$name: the launcher never became the active window"
    xdotool key Escape
    wait_exit "$PROGRAM_PID" 15 || fail "$name: orbelle.exe still running after Esc"
    [ "$PROGRAM_EXIT" = 0 ] || fail "$name: exit code $PROGRAM_EXIT"
    SHOWN="window ${WIDTH}x$HEIGHT at $X,$Y, exit code 0"
}

option() {  # the type and data of an option after a run
    wine_reg query "$key\\Options" /v "$1" | awk -v n="$1" '$1 == n { print $2, $3 }'
}

# ---- links.dat ----
# Each file is one the launcher cannot read whole: at the end it is set aside beside links.dat
# as it was, and links.dat holds what the run read of it (the printf format given, if any).
links_case() {
    local name="$1" expected="${2-}" before aside
    wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
    rm -f "$links".damaged-*
    before="$(sha1sum <"$links")"
    run_launcher "$name"
    aside=("$links".damaged-*)
    [ "${#aside[@]}" = 1 ] && [ -f "${aside[0]}" ] || fail "$name: the damaged links.dat was not set aside"
    [ "$(sha1sum <"${aside[0]}")" = "$before" ] || fail "$name: the links.dat set aside is not the one found"
    [ -f "$links" ] || fail "$name: no new links.dat"
    if [ $# -ge 2 ]; then
        printf "$expected" >"$work/expected-links"
        cmp -s "$links" "$work/expected-links" || { od -c "$links" | head; fail "$name: the new links.dat"; }
    fi
    echo "case: $name: $SHOWN; kept as ${aside[0]##*/}, links.dat written anew"
    rm -f "${aside[@]}"
}
head -c 65536 /dev/urandom >"$links"
links_case "links.dat of random bytes"
{ printf 'Editor\tC:\\editor.exe\r\n'; head -c 100000000 /dev/zero; } >"$links"
links_case "links.dat of 100 MB" ""
printf '\xff\xfeE\0\t\0C\0\r\0\n\0X' >"$links"
links_case "links.dat in UTF-16 with an odd byte count" '\xff\xfeE\0\t\0C\0\r\0\n\0'
printf 'Editor\tC:\\editor.exe\r\n\0Spiel\tC:\\spiel.exe\r\n' >"$links"
links_case "links.dat with a NUL in the middle" 'Editor\tC:\\editor.exe\r\n'
rm -f "$links"

# ---- registry ----
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
for v in ShellStartMenuFolderIndex AddMenuSelection; do
    wine_reg add "$key\\Options" /v "$v" /t REG_SZ /d 'ja' /f >/dev/null
done
wine_reg add "$key\\Options" /v ShellStartMenuFolderSize /t REG_BINARY /d 0A00000000 /f >/dev/null
wine_reg add "$key\\Options" /v LinkDirectory /t REG_DWORD /d 5 /f >/dev/null
wine_reg add "$key" /v AppPath /t REG_DWORD /d 7 /f >/dev/null
wine_reg add "$key" /v Language /t REG_SZ /d deutsch /f >/dev/null
for v in WinFlags WinShowCmd WinMinPosX WinMinPosY WinMaxPosX WinMaxPosY WinNormPosLeft WinNormPosTop \
    WinNormPosRight WinNormPosBottom; do
    wine_reg add "$key" /v "$v" /t REG_SZ /d x /f >/dev/null
done
run_launcher "wrong types"
[ "$(option ShellStartMenuFolderIndex)" = "REG_DWORD 0x1" ] || fail "wrong types: index $(option ShellStartMenuFolderIndex)"
[ "$(option ShellStartMenuFolderSize)" = "REG_DWORD 0x8" ] || fail "wrong types: size $(option ShellStartMenuFolderSize)"
[ "$(option AddMenuSelection)" = "REG_DWORD 0x0" ] || fail "wrong types: selection $(option AddMenuSelection)"
echo "case: every value of the wrong type: $SHOWN; options written back as their defaults" \
    "(index $(option ShellStartMenuFolderIndex), size $(option ShellStartMenuFolderSize)," \
    "selection $(option AddMenuSelection)); LinkDirectory kept as $(option LinkDirectory)"

wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
wine_reg add "$key\\Options" /v ShellStartMenuFolderIndex /t REG_DWORD /d 0x7fffffff /f >/dev/null
wine_reg add "$key\\Options" /v ShellStartMenuFolderSize /t REG_DWORD /d 0x80000000 /f >/dev/null
wine_reg add "$key\\Options" /v AddMenuSelection /t REG_DWORD /d 12345 /f >/dev/null
wine_reg add "$key" /v WinShowCmd /t REG_DWORD /d 99 /f >/dev/null
wine_reg add "$key" /v WinFlags /t REG_DWORD /d 0xffffffff /f >/dev/null
wine_reg add "$key" /v Language /t REG_DWORD /d 9999 /f >/dev/null
run_launcher "out of range"
echo "case: values out of range: $SHOWN; written back as index $(option ShellStartMenuFolderIndex)," \
    "size $(option ShellStartMenuFolderSize), selection $(option AddMenuSelection)"
[ "$(option ShellStartMenuFolderSize)" = "REG_DWORD 0x8" ] || fail "out of range: size $(option ShellStartMenuFolderSize)"

# ---- placement ----
placement_case() {
    local name="$1" left="$2" top="$3" right="$4" bottom="$5"
    wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
    wine_reg add "$key" /v WinNormPosLeft /t REG_DWORD /d "$left" /f >/dev/null
    wine_reg add "$key" /v WinNormPosTop /t REG_DWORD /d "$top" /f >/dev/null
    wine_reg add "$key" /v WinNormPosRight /t REG_DWORD /d "$right" /f >/dev/null
    wine_reg add "$key" /v WinNormPosBottom /t REG_DWORD /d "$bottom" /f >/dev/null
    run_launcher "$name"
    echo "case: placement $name ($left, $top, $right, $bottom): $SHOWN"
}
placement_case "of zero size" 200 200 200 200
placement_case "of zero height" 200 200 900 200
placement_case "off the screen" 0xffffd8f0 0xffffd8f0 0xffffdb6e 0xffffdae9
placement_case "far right and below" 20000 20000 20640 20480

# ---- Start menu entries ----
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
wine_reg add "$key\\Options" /v ShellStartMenuFolderIndex /t REG_DWORD /d 0 /f >/dev/null
cp "$probe" "$gone"
wine_run "$gone" --add-menu-entry "$fixture" "Fehlt" || fail "cannot make the shortcut"
# The current user's Programs folder is where the probe put its folder.
for folder in "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs; do
    [ -d "$folder/$fixture" ] && programs="$folder"
done
[ -n "${programs:-}" ] || fail "no Programs folder with the fixture"
head -c 300 /dev/urandom >"$programs/Kaputt.lnk"
mv "$programs/$fixture/Fehlt.lnk" "$programs/Fehlt.lnk"
rm -f "$gone"
printf 'x' >"$programs/$long_name"
run_launcher "start menu"
echo "case: Programs folder with a broken shortcut, a shortcut to a missing target and a name of" \
    "${#long_name} characters: $SHOWN"
[ -f "$programs/Kaputt.lnk" ] && [ -f "$programs/Fehlt.lnk" ] && [ -f "$programs/$long_name" ] ||
    fail "start menu: an entry is gone"
