# A first run: no settings of the program and no data folder yet. The launcher creates its data
# folder below the machine's application data folder ("Common AppData"), proves it with a probe
# file that it removes again, and shows its window.
shell_folders='HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
appdata="$(wine_reg query "$shell_folders" /v 'Common AppData' | sed -n 's/^ *Common AppData *REG_SZ *//p')"
[ -n "$appdata" ] || fail "no Common AppData in the prefix"
appdata_unix="$("$WINELOADER" winepath -u "$appdata" 2>/dev/null 9>&- | tr -d '\r')"
[ -d "$appdata_unix" ] || fail "the machine's application data folder $appdata is no folder"
data="$appdata_unix/Corvalin/Orbelle/1.0"
echo "application data: $appdata ($appdata_unix)"

# As on a fresh machine: no program key, no data folder.
wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
rm -rf "$appdata_unix/Corvalin"

start_program "$BIN/orbelle.exe"
wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window"
[ -d "$data" ] || fail "no data folder $data"
probes="$(find "$data" -maxdepth 1 -iname '$*.tmp' | wc -l)"
[ "$probes" -eq 0 ] || fail "$probes probe file(s) left in $data"
screenshot "$ARTIFACTS/first-run.png"

xdotool windowactivate "$wid" 2>/dev/null
sleep 0.3
xdotool key alt+F4
wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after Alt+F4"
[ -z "$(ls -A "$data" | grep -i '^\$.*\.tmp$')" ] || fail "probe file left after the run"
