# run.exe in a write-protected folder: the dialog still starts what the user typed and ends,
# and runfiles.dat beside it stays exactly as it was.
rundir="$work/run"
probedir="$work/probe"
mkdir -p "$rundir" "$probedir"
cp "$BIN/run.exe" "$rundir/"
cp "$TESTBIN/probe.exe" "$probedir/"
probe_path="Z:$(echo "$probedir/probe.exe" | tr / '\\')"
started="$probedir/probe-started.txt"
history="$rundir/runfiles.dat"
wine_reg delete 'HKCU\Software\Corvalin\Tessaly\1.0' /f >/dev/null
printf 'C:\\Eins\\a.exe\r\nC:\\Zwei\\b.exe\r\n' >"$history"
cp "$history" "$work/history-before"

# Permissions do not stop root; the immutable flag does.
case_cleanup() { chattr -i "$rundir" 2>/dev/null; chmod u+w "$rundir" 2>/dev/null; }
if [ "$(id -u)" = 0 ]; then chattr +i "$rundir"; else chmod a-w "$rundir"; fi
if touch "$rundir/.writable" 2>/dev/null; then fail "cannot write-protect the folder here"; fi

start_program "$rundir/run.exe"
dialog="$(wait_window '^Programm ausführen$' 30)" || fail "no run dialog"
# As in test_rundialog: the focus that Wine hands over before openbox has mapped the dialog is
# lost, so the keys wait until the dialog is active.
activate_window "$dialog" 10 || fail "the run dialog never became the active window"
sleep 0.7
xdotool type --delay 30 "$probe_path"
sleep 0.3
xdotool key Return
wait_exit "$PROGRAM_PID" 15 || fail "run.exe still running after Enter"
for _ in $(seq 100); do [ -s "$started" ] && break; sleep 0.1; done
[ -s "$started" ] || fail "the probe was not started"
cmp -s "$work/history-before" "$history" || fail "the protected history changed: $(od -c "$history" | head -5)"
[ "$(ls -A "$rundir")" = "$(printf 'run.exe\nrunfiles.dat')" ] || fail "files left in the folder: $(ls -A "$rundir")"
# The setting was written all the same.
wine_reg query 'HKCU\Software\Corvalin\Tessaly\1.0\Options' /v RunFile | grep -qF "$probe_path" ||
    fail "RunFile not written"
