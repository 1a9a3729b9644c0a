# Finding a program by typing, through the keyboard as a user types: the launcher's result list
# shows at the first character; Backspace to the empty text and Esc give the tree back as it
# was, and a second Esc closes the launcher. Typing a part of a program's name that sits in a
# folder never opened, with Enter straight after it, starts that program and, with
# AddMenuSelection on, records it in links.dat. The fixture menu holds bad input too: a folder
# of 10,000 files, a name of 250 characters, a folder that links to its own parent, and a
# links.dat line without a TAB.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
folder="0 Orbelle Suche"
many="0 Orbelle Viele"
probe="$TESTBIN/probe.exe"
started="$TESTBIN/probe-started.txt"
data="$(launcher_data_folder)" || fail "no data folder"
links="$data/links.dat"
programs="$(user_programs_folder)"
[ -d "$programs" ] || fail "no Programs folder"
case_cleanup() {
    # rm follows no link: the looping folder goes, its target stays.
    rm -rf "${programs:?}/$folder" "${programs:?}/$many"
    rm -f "$started" "$links"
}
rm -f "$started"

wine_run "$probe" --add-menu-entry "$folder" "Orbelle Sonde" || fail "cannot make the Start menu entry"
[ -f "$programs/$folder/Orbelle Sonde.lnk" ] || fail "no shortcut in $programs/$folder"
mkdir -p "$programs/$many"
(cd "$programs/$many" && seq 10000 | sed 's/^/Datei /; s/$/.txt/' | tr '\n' '\0' | xargs -0 touch)
touch "$programs/$folder/$(printf 'L%.0s' $(seq 246)).txt"
ln -s .. "$programs/$folder/Schleife"
printf '%s\r\n%s\r\n' "Ohne Tab" "Notizblock	C:\\windows\\notepad.exe" >"$links"

start_launcher() {
    wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
    wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderIndex /t REG_DWORD /d 0 /f >/dev/null
    wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v AddMenuSelection /t REG_DWORD /d 1 /f >/dev/null
    start_program "$BIN/orbelle.exe"
    wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window"
    sleep 1
    activate_window "$wid" 10 || fail "the launcher never became the active window"
    # The pointer away from the window: the highlight follows it.
    xdotool mousemove 1250 780
    sleep 0.5
}

# The launcher window as it looks now.
window_shot() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    screenshot "$work/screen.png" >/dev/null
    convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}

# The number of pixels in which two pictures differ.
differing_pixels() {
    compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

# Takes pictures of the launcher window into FILE, for up to 10 seconds, until it looks as the
# tree did before the search (as-tree) or differs from it in more than 1,000 pixels (not-tree);
# sets changed to the pixels that differ in the last one. A loaded machine may still be working
# through the typed keys when a fixed pause ends.
wait_window_shot() {
    local file="$1" want="$2" deadline=$((SECONDS + 10))
    while :; do
        window_shot "$file"
        changed="$(differing_pixels "$work/tree-before.png" "$file")"
        case "$want" in
            as-tree) [ "$changed" = 0 ] && return 0 ;;
            not-tree) [ "${changed:-0}" -gt 1000 ] && return 0 ;;
        esac
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.3
    done
}

# ---- the result list, and the tree given back ----
start_launcher
window_shot "$work/tree-before.png"
xdotool type --delay 30 "orbelle s"
wait_window_shot "$ARTIFACTS/search-result-list.png" not-tree ||
    fail "no result list over the tree ($changed pixels changed)"
echo "screenshot: $ARTIFACTS/search-result-list.png"

xdotool key --delay 30 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
wait_window_shot "$work/tree-after-backspace.png" as-tree ||
    fail "the tree is not as it was after Backspace to the empty text ($changed pixels)"

# Bad input: the folder of 10,000 files and a text of 200 characters. Each gives a list, and
# Esc gives the tree back. Each list and each tree is waited for before the next keys, so that
# the tree seen is the one that the last Esc gave back.
xdotool type --delay 5 "datei 9999"
wait_window_shot "$work/many.png" not-tree || fail "no result list for the folder of 10,000 files"
xdotool key Escape
wait_window_shot "$work/tree-after-many.png" as-tree ||
    fail "the tree is not as it was after Esc on the folder of 10,000 files ($changed pixels)"
xdotool type --delay 2 "$(printf 'abcdefghij%.0s' $(seq 20))"
wait_window_shot "$work/long.png" not-tree || fail "no result list for a text of 200 characters"
xdotool key Escape
wait_window_shot "$work/tree-after-esc.png" as-tree || fail "the tree is not as it was after Esc ($changed pixels)"
state="$(awk '{print $3}' "/proc/$PROGRAM_PID/stat" 2>/dev/null)"
[ -n "$state" ] && [ "$state" != Z ] || fail "the first Esc closed the launcher"
xdotool key Escape
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after the second Esc"
[ ! -s "$started" ] || fail "something was started"

# ---- typed and started at once ----
start_launcher
# One command, so that Return follows the last letter as closely as any other key does.
xdotool key --delay 30 s o n d e Return
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after Enter"
for _ in $(seq 100); do [ -s "$started" ] && break; sleep 0.1; done
[ -s "$started" ] || fail "typing the program's name and Enter did not start it"
grep -a -q "^Orbelle Sonde	.*\\\\$folder\\\\Orbelle Sonde.lnk" "$links" || {
    od -c "$links" | tail -8
    fail "the program started from the result list is not in links.dat"
}
grep -a -q "^Ohne Tab" "$links" || fail "the line without a TAB left links.dat"
