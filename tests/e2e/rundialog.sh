# Functions for the cases of the run dialog; sourced by such cases.

# Puts run.exe and the probe into a folder of the case's own and forgets the dialog's settings:
# sets rundir, probe_path (the probe's Windows path), started (what the probe writes at each
# start) and history (runfiles.dat beside run.exe).
prepare_run_folder() {
    rundir="$work/run"
    mkdir -p "$rundir"
    cp "$BIN/run.exe" "$TESTBIN/probe.exe" "$rundir/"
    probe_path="Z:$(echo "$rundir/probe.exe" | tr / '\\')"
    started="$rundir/probe-started.txt"
    history="$rundir/runfiles.dat"
    wine_reg delete 'HKCU\Software\Corvalin\Tessaly\1.0' /f >/dev/null
}

# How often the probe was started; waiting up to ten seconds for at least N starts.
starts() { [ -f "$started" ] && grep -c started "$started" || echo 0; }
wait_starts() {
    local n="$1"
    for _ in $(seq 100); do [ "$(starts)" -ge "$n" ] && return 0; sleep 0.1; done
    return 1
}

# Starts run.exe and waits until its dialog has the keyboard: sets dialog.
open_dialog() {
    start_program "$rundir/run.exe"
    dialog="$(wait_window '^Programm ausführen$' 30)" || fail "no run dialog ($1)"
    # Wine hands the keyboard to the dialog as soon as openbox offers it to the application's
    # window, which is mapped first; when that comes before openbox has mapped the dialog, the
    # focus is lost and the dialog stays inactive. A user would click it; the keys are typed
    # only once it has the focus.
    activate_window "$dialog" 10 || fail "the run dialog never became the active window ($1)"
    sleep 0.7
}
