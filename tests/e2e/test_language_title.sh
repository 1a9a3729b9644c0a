# A language library beside the launcher speaks from the first moment: on a first run whose data
# folder cannot be made (a file stands where it belongs), the folder browser "Applikationspfad
# wählen" that asks for another base folder shows, as its title line, the text 10302 of
# txeng.dll, the library of the start-up language, loaded from the program's own folder through
# its undecorated "GetResStr" (stdcall in a 32-bit library). The library fits the programs:
# tests/i686 for a 32-bit build, tests/x86_64 for a 64-bit one.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
export LC_ALL=C.UTF-8
texts="$work/browser-texts.txt"

# The machine type in the PE header of a program: 014c for x86, 8664 for x86-64.
pe_machine() {
    local header
    header="$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')"
    od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' '
}
case "$(pe_machine "$BIN/orbelle.exe")" in
    014c) library="$TESTBIN/i686/txeng.dll" ;;
    8664) library="$TESTBIN/x86_64/txeng.dll" ;;
    *) fail "$BIN/orbelle.exe is no program for x86 or x86-64" ;;
esac
[ -f "$library" ] || fail "no language library $library"

shell_folders='HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
appdata="$(wine_reg query "$shell_folders" /v 'Common AppData' | sed -n 's/^ *Common AppData *REG_SZ *//p')"
appdata_unix="$("$WINELOADER" winepath -u "$appdata" 2>/dev/null 9>&- | tr -d '\r')"
[ -n "$appdata" ] && [ -d "$appdata_unix" ] || fail "no machine application data folder in the prefix"
case_cleanup() {
    rm -f "$appdata_unix/Corvalin"
    wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
}

# As on a fresh machine, but "Corvalin" below the application data folder is a file.
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
rm -rf "$appdata_unix/Corvalin"
echo "in the way" >"$appdata_unix/Corvalin"
app="$work/Orbelle Sprache"
mkdir -p "$app" && cp "$BIN/orbelle.exe" "$library" "$app/" || fail "cannot copy the program and its library"

start_program "$app/orbelle.exe"
wid="$(wait_window '^Applikationspfad' 30)" || fail "no folder browser"
sleep 0.5
screenshot "$ARTIFACTS/language-title.png"
wine_run "$TESTBIN/probe.exe" --window-texts Applikationspfad "Z:${texts//\//\\}" ||
    fail "cannot read the texts of the folder browser"
cat "$texts"
grep -qx $'caption\tApplikationspfad wählen' "$texts" || fail "the folder browser has another caption"
grep -q $'\tPick a folder, please$' "$texts" || fail "the title line is not the library's text 10302"

activate_window "$wid" 10 || fail "the folder browser never became the active window"
xdotool key Escape
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after cancelling the folder browser"
