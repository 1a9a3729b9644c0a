# The run dialog as a user meets it: typing the path of a program and pressing Enter starts
# it and ends the dialog; the path lands in runfiles.dat (beside run.exe) and in "RunFile";
# the next start offers it again, ready for Enter; Esc ends without starting anything.
source "$(dirname "${BASH_SOURCE[0]}")/rundialog.sh"
prepare_run_folder
key='HKCU\Software\Corvalin\Tessaly\1.0'

# First start: no history, nothing remembered.
open_dialog "first start"
screenshot "$ARTIFACTS/rundialog-empty.png"
# The program's one taskbar entry is the application's window, titled with name and version.
[ -n "$(xdotool search --name '^Tessaly 1\.0$' 2>/dev/null)" ] || fail "no window titled Tessaly 1.0"
xdotool type --delay 30 "$probe_path"
sleep 0.5
screenshot "$ARTIFACTS/rundialog-typed.png"
xdotool key Return
wait_exit "$PROGRAM_PID" 15 || fail "run.exe still running after Enter"
wait_starts 1 || fail "the probe was not started"
[ "$(starts)" -eq 1 ] || fail "the probe was started $(starts) times"
cmp -s <(printf '%s\r\n' "$probe_path") "$history" ||
    fail "runfiles.dat holds: $(od -c "$history" 2>&1 | head -5)"
run_file="$(wine_reg query "$key\\Options" /v RunFile)"
echo "$run_file" | grep -qF "REG_SZ    $probe_path" || fail "RunFile not written: $run_file"
wine_reg query "$key\\RunForm" /v WinNormPosLeft | grep -q REG_DWORD || fail "placement not saved"

# Second start: the path is in the field and "Ok" is enabled, so Enter starts it again; the
# history does not take it twice.
open_dialog "second start"
screenshot "$ARTIFACTS/rundialog-second-start.png"
xdotool key Return
wait_exit "$PROGRAM_PID" 15 || fail "run.exe still running after Enter on the remembered path"
wait_starts 2 || fail "the remembered path was not started"
cmp -s <(printf '%s\r\n' "$probe_path") "$history" || fail "history changed: $(od -c "$history" | head -5)"

# Esc ends the dialog and starts nothing.
open_dialog "third start"
xdotool key Escape
wait_exit "$PROGRAM_PID" 15 || fail "run.exe still running after Esc"
sleep 1
[ "$(starts)" -eq 2 ] || fail "Esc started the probe"
cmp -s <(printf '%s\r\n' "$probe_path") "$history" || fail "history changed by Esc"
