# The installer of the release as a user runs it, silently, in a prefix of its own; sourced by
# the end-to-end harness (BIN: the programs the installer carries; ORB_INSTALLER, ORB_VERSION).
# A fresh install ends a resident launcher that no longer answers, puts the programs, the read-me,
# the licence and the uninstaller into the user's program folder, the two shortcuts into the
# Programs folder, the uninstall entry and the Run value into the registry, and starts the
# launcher that stays, which the Windows key opens. Installing again over it leaves one launcher
# running, a new one, and the user's files as they were. The silent uninstall, run as the
# uninstall entry says, leaves no program, shortcut, entry, Run value or launcher, and the
# user's data kept, the run history moved into the data folder. A folder that cannot be written
# is refused; /D= and /WINDOWSTASTE=0 install elsewhere without the Windows key, an update keeps
# that choice, and the uninstaller keeps what is not its own.
source "$root/tests/e2e/launcher_window.sh"
source "$root/tests/e2e/resident.sh"
installer="${ORB_INSTALLER:?}"
version="${ORB_VERSION:?}"
[ -f "$installer" ] || fail "no installer $installer"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orbelle'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_dialog_shortcut='Programm ausführen.lnk'

unix_path() { "$WINELOADER" winepath -u "$1" 2>/dev/null 9>&- | tr -d '\r'; }
local_appdata="$("$WINELOADER" cmd /c 'echo %LOCALAPPDATA%' </dev/null 2>/dev/null 9>&- | tr -d '\r')"
[ -n "$local_appdata" ] || fail "no LOCALAPPDATA in the prefix"
install_win="$local_appdata\\Programs\\Orbelle"
install_dir="$(unix_path "$install_win")"
other_win='C:\Orbelle Test\Eigener Ordner'
other_dir="$(unix_path "$other_win")"
programs="$(user_programs_folder)" || fail "no Programs folder"
programs_win="$(wine_reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v Programs |
    sed -n 's/^ *Programs *REG_SZ *//p')"

reset_prefix() {
    wine_reg delete "$uninstall_key" /f >/dev/null
    wine_reg delete "$run_key" /v Orbelle /f >/dev/null
    wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
    rm -rf "$install_dir" "$(unix_path 'C:\Orbelle Test')" "$programs/Orbelle.lnk" "$programs/$run_dialog_shortcut"
    rm -f "$WINEPREFIX/dosdevices/q:"
    data="$(launcher_data_folder)" && rm -rf "$data"
}
case_cleanup() { reset_prefix; }
reset_prefix
data="$(launcher_data_folder)" || fail "no data folder"

# Runs a command line as a user types it (the installer's /D= takes the rest of the line,
# blanks and all, unquoted), to its end; its exit code in INSTALL_RC. The launcher that the
# installer starts inherits the output: a file, never a pipe that would wait for the launcher.
cp "$installer" "$work/setup.exe" || fail "cannot copy the installer"
setup='Z:'"${work//\//\\}"'\setup.exe'
run_command_line() {
    timeout 120 "$WINELOADER" cmd /c "$1" </dev/null >>"$work/installer.log" 2>&1 9>&-
    INSTALL_RC=$?
}
# The uninstaller of that path with /S. (A command line with quotes cannot go through cmd /c:
# Wine passes its quotes on as \".)
run_quiet_uninstall() {
    timeout 120 "$WINELOADER" "$(unix_path "$1")" /S </dev/null >>"$work/installer.log" 2>&1 9>&-
    INSTALL_RC=$?
}

# The value of the uninstall entry, as reg query prints it ("REG_SZ text", "REG_DWORD 0x1").
entry_value() {
    wine_reg query "$uninstall_key" /v "$1" | sed -n "s/^ *$1 *\(REG_[A-Z]*\) *\(.*\)$/\1 \2/p"
}

# The program that the shortcut of that name in the Programs folder starts.
shortcut_target() {
    rm -f "$work/target.txt"
    wine_run "$TESTBIN/probe.exe" --shortcut-target "$programs_win\\$1" 'Z:'"${work//\//\\}"'\target.txt' &&
        tr -d '\r\n' <"$work/target.txt"
}

resident_process() {
    rm -f "$work/process.txt"
    wine_run "$TESTBIN/probe.exe" --window-process OrbelleResident 'Z:'"${work//\//\\}"'\process.txt' && cat "$work/process.txt"
}

launcher_processes() {
    wine_run "$TESTBIN/probe.exe" --count-processes orbelle.exe 'Z:'"${work//\//\\}"'\count.txt' && cat "$work/count.txt"
}

# Waits up to N seconds for exactly one launcher process.
wait_one_launcher() {
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        [ "$(launcher_processes)" = 1 ] && return 0
        sleep 0.5
    done
    return 1
}

checksum() { sha256sum <"$1" | cut -d' ' -f1; }

# ---- a folder that cannot be written is refused, and nothing is installed ----
# One below a file, and one on a drive where nothing can be made (even by root, as the tests
# may run): the prefix's drive Q: is this machine's /proc.
mkdir -p "$(unix_path 'C:\Orbelle Test')" && echo "eine Datei" >"$(unix_path 'C:\Orbelle Test\Datei')"
ln -sfn /proc "$WINEPREFIX/dosdevices/q:"
for folder in 'C:\Orbelle Test\Datei\Orbelle' 'Q:\Orbelle'; do
    run_command_line "$setup /S /D=$folder"
    [ "$INSTALL_RC" = 2 ] || fail "the installation into $folder ended with $INSTALL_RC, not 2"
    [ -z "$(entry_value DisplayName)" ] || fail "the refused installation into $folder wrote the uninstall entry"
    [ -e "$programs/Orbelle.lnk" ] && fail "the refused installation into $folder made the shortcut"
    [ -e "$install_dir" ] && fail "the refused installation into $folder installed into the default folder"
    [ -z "$(run_value)" ] || fail "the refused installation into $folder wrote the Run value"
done
rm -f "$WINEPREFIX/dosdevices/q:"

# ---- a fresh install while a resident launcher hangs ----
"$WINELOADER" "$TESTBIN/probe.exe" --hung-resident 200 </dev/null >/dev/null 2>&1 9>&- &
hung_pid=$!
EXTRA_PIDS+=("$hung_pid")
wine_run "$TESTBIN/probe.exe" --wait-window OrbelleResident 30 || fail "the hung resident launcher did not come up"
run_command_line "$setup /S"
[ "$INSTALL_RC" = 0 ] || fail "the silent installation ended with $INSTALL_RC"
wait_exit "$hung_pid" 30 || fail "the installer left the resident launcher that does not answer running"

[ "$(cd "$install_dir" && ls | sort | paste -sd' ')" = "LICENSE.txt LIESMICH.txt orbelle.exe run.exe uninstall.exe" ] ||
    fail "installed files: $(ls "$install_dir" 2>&1 | paste -sd' ')"
for program in orbelle.exe run.exe; do
    cmp -s "$install_dir/$program" "$BIN/$program" || fail "the installed $program is not the built one"
done
grep -q "Orbelle $version" "$install_dir/LIESMICH.txt" || fail "the installed read-me does not name version $version"
grep -q "MIT License" "$install_dir/LICENSE.txt" || fail "the installed licence is not the MIT licence"
[ "$(shortcut_target Orbelle.lnk)" = "$install_win\\orbelle.exe" ] ||
    fail "the shortcut Orbelle starts '$(shortcut_target Orbelle.lnk)'"
[ "$(shortcut_target "$run_dialog_shortcut")" = "$install_win\\run.exe" ] ||
    fail "the shortcut $run_dialog_shortcut starts '$(shortcut_target "$run_dialog_shortcut")'"

size_kib=$(( ($(cat "$install_dir"/* | wc -c) + 1023) / 1024 ))
while read -r name expected; do
    [ "$(entry_value "$name")" = "$expected" ] || fail "uninstall entry $name: '$(entry_value "$name")', expected '$expected'"
done <<EOF
DisplayName REG_SZ Orbelle
DisplayVersion REG_SZ $version
Publisher REG_SZ Corvalin
DisplayIcon REG_SZ $install_win\\orbelle.exe
InstallLocation REG_SZ $install_win
UninstallString REG_SZ "$install_win\\uninstall.exe"
QuietUninstallString REG_SZ "$install_win\\uninstall.exe" /S
NoModify REG_DWORD 0x1
NoRepair REG_DWORD 0x1
EOF
read -r type size <<<"$(entry_value EstimatedSize)"
[ "$type" = REG_DWORD ] && [ $((size)) -ge $((size_kib - 1)) ] && [ $((size)) -le $((size_kib + 1)) ] ||
    fail "uninstall entry EstimatedSize: '$type $size', expected about $size_kib KiB"

expected_run="\"$install_win\\orbelle.exe\" /resident"
[ "$(run_value)" = "$expected_run" ] || fail "Run value: '$(run_value)', expected '$expected_run'"
wine_run "$TESTBIN/probe.exe" --wait-window OrbelleResident 30 || fail "the installer started no resident launcher"
wait_one_launcher 30 || fail "$(launcher_processes) launchers run after the installation"

# The user's files: quick links the launcher reads at its showing and writes back at its hiding,
# and a run history beside the installed run.exe.
printf 'Notizblock\tC:\\windows\\notepad.exe\r\n' >"$data/links.dat"
printf 'C:\\windows\\notepad.exe\r\nC:\\windows\\regedit.exe\r\n' >"$install_dir/runfiles.dat"
focus_notepad
xdotool key super
launcher_shown 15 >/dev/null || fail "the Windows key did not open the installed launcher"
screenshot "$ARTIFACTS/installer-resident-shown.png" >/dev/null
xdotool key Escape
wait_launcher_hidden 10 || fail "Esc did not hide the installed launcher"
sleep 1
links_sum="$(checksum "$data/links.dat")"
history_sum="$(checksum "$install_dir/runfiles.dat")"

# ---- installing again over the running launcher ----
before="$(resident_process)" || fail "no resident launcher before the update"
# It is asked to end as its "Beenden" ends it, and ends by itself (an ended one has exit code 1).
"$WINELOADER" "$TESTBIN/probe.exe" --exit-code OrbelleResident 120 'Z:'"${work//\//\\}"'\exit.txt' </dev/null >/dev/null 2>&1 9>&- &
exit_probe=$!
EXTRA_PIDS+=("$exit_probe")
for _ in $(seq 300); do [ -s "$work/exit.txt" ] && break; sleep 0.1; done
[ "$(tr -d '\r\n' <"$work/exit.txt" 2>/dev/null)" = waiting ] || fail "the probe does not watch the resident launcher"
run_command_line "$setup /S"
[ "$INSTALL_RC" = 0 ] || fail "the installation over the running launcher ended with $INSTALL_RC"
wine_run "$TESTBIN/probe.exe" --wait-window OrbelleResident 30 || fail "no resident launcher after the update"
wait_one_launcher 30 || fail "$(launcher_processes) launchers run after the update"
after="$(resident_process)"
wait "$exit_probe" 2>/dev/null
[ "$(tr -d '\r\n' <"$work/exit.txt" 2>/dev/null)" = 0 ] ||
    fail "the launcher before the update did not end by itself (exit code '$(cat "$work/exit.txt" 2>/dev/null)')"
[ "$after" != "$before" ] || fail "the resident launcher after the update is the one from before (process $before)"
[ "$(checksum "$data/links.dat")" = "$links_sum" ] || fail "links.dat changed in the update"
[ "$(checksum "$install_dir/runfiles.dat")" = "$history_sum" ] || fail "runfiles.dat changed in the update"
[ "$(run_value)" = "$expected_run" ] || fail "Run value after the update: '$(run_value)'"

# ---- the silent uninstall, as the uninstall entry gives it ----
quiet="$(entry_value QuietUninstallString)"
quiet="${quiet#REG_SZ }"
uninstaller="${quiet#\"}"
uninstaller="${uninstaller%%\"*}"
[ "$quiet" = "\"$uninstaller\" /S" ] || fail "unexpected QuietUninstallString $quiet"
run_quiet_uninstall "$uninstaller"
# The uninstaller goes on from a copy of itself once the first process has ended.
for _ in $(seq 120); do
    [ -z "$(entry_value DisplayName)" ] && [ ! -e "$install_dir" ] && break
    sleep 0.5
done
[ ! -e "$install_dir" ] || fail "the install folder is still there: $(ls "$install_dir" | paste -sd' ')"
[ -z "$(entry_value DisplayName)" ] || fail "the uninstall entry is still there"
[ -e "$programs/Orbelle.lnk" ] && fail "the shortcut Orbelle is still there"
[ -e "$programs/$run_dialog_shortcut" ] && fail "the shortcut $run_dialog_shortcut is still there"
[ -z "$(run_value)" ] || fail "the Run value is still there: $(run_value)"
wine_run "$TESTBIN/probe.exe" --wait-window-gone OrbelleResident 15 || fail "a resident launcher still runs"
[ "$(launcher_processes)" = 0 ] || fail "$(launcher_processes) launchers still run after the uninstall"
[ "$(checksum "$data/links.dat")" = "$links_sum" ] || fail "links.dat was not kept as it was"
[ -f "$data/runfiles.dat" ] && [ "$(checksum "$data/runfiles.dat")" = "$history_sum" ] ||
    fail "the run history was not moved into the data folder"

# ---- another folder, without the Windows key; an update keeps that; what is not ours stays ----
run_command_line "$setup /S /WINDOWSTASTE=0 /D=$other_win"
[ "$INSTALL_RC" = 0 ] || fail "the installation into $other_win ended with $INSTALL_RC"
[ -f "$other_dir/orbelle.exe" ] && [ -f "$other_dir/uninstall.exe" ] || fail "nothing installed into $other_win"
[ "$(entry_value InstallLocation)" = "REG_SZ $other_win" ] || fail "InstallLocation: $(entry_value InstallLocation)"
[ "$(shortcut_target Orbelle.lnk)" = "$other_win\\orbelle.exe" ] || fail "the shortcut does not start the program in $other_win"
[ -z "$(run_value)" ] || fail "/WINDOWSTASTE=0 wrote the Run value: $(run_value)"
sleep 2
[ "$(launcher_processes)" = 0 ] || fail "/WINDOWSTASTE=0 started a launcher"
run_command_line "$setup /S"
[ "$INSTALL_RC" = 0 ] || fail "the update in $other_win ended with $INSTALL_RC"
[ -f "$other_dir/orbelle.exe" ] && [ ! -e "$install_dir" ] || fail "the update did not go to the installed folder $other_win"
[ -z "$(run_value)" ] || fail "the update turned the Windows key on: $(run_value)"
printf 'C:\\windows\\winhlp32.exe\r\n' >"$other_dir/runfiles.dat"
second_history_sum="$(checksum "$other_dir/runfiles.dat")"
echo "eigene Notiz" >"$other_dir/Notiz.txt"
foreign_run='"C:\Anderswo\orbelle.exe" /resident'
wine_reg add "$run_key" /v Orbelle /t REG_SZ /d "$foreign_run" /f >/dev/null
run_quiet_uninstall "$other_win\\uninstall.exe"
for _ in $(seq 120); do
    [ -z "$(entry_value DisplayName)" ] && [ ! -e "$other_dir/orbelle.exe" ] && [ ! -e "$other_dir/uninstall.exe" ] && break
    sleep 0.5
done
[ -z "$(entry_value DisplayName)" ] || fail "the second uninstall left the entry"
[ "$(cd "$other_dir" && ls | paste -sd' ')" = "Notiz.txt" ] || fail "left in $other_win: $(ls "$other_dir" | paste -sd' ')"
[ "$(run_value)" = "$foreign_run" ] || fail "the uninstaller changed the Run value of another copy: '$(run_value)'"
[ "$(checksum "$data/runfiles.dat")" = "$history_sum" ] || fail "the second uninstall replaced the history kept before"
[ -f "$data/runfiles-2.dat" ] && [ "$(checksum "$data/runfiles-2.dat")" = "$second_history_sum" ] ||
    fail "the second history was not kept as runfiles-2.dat: $(ls "$data" | paste -sd' ')"
