# The search learns, across runs of the launcher as a user starts it: "pro", Down and Enter
# start the second row; in the next run "pro" and Enter start that same entry, and so do "p"
# and Enter in the one after. Once that entry's shortcut is deleted, its choice is skipped:
# "pro" and Enter start the first row, and the file of what was learnt no longer names it.
source "$(dirname "${BASH_SOURCE[0]}")/launcher_window.sh"
folder="0 Orbelle Lernen"
started="$TESTBIN/probe-started.txt"
user_folder="$(launcher_user_folder)" || fail "no folder of the user"
history="$user_folder/suchverlauf.dat"
case_cleanup() {
    [ -n "${menu_dir:-}" ] && rm -rf "$menu_dir"
    rm -f "$started" "$history"
}
rm -f "$started" "$history"
make_probe_entries "$folder" "Probe Eins" "Probe Zwei"

# The lines of what was learnt, without the byte-order mark and the line ends.
history_lines() {
    [ -f "$history" ] && sed '1s/^\xEF\xBB\xBF//' "$history" | tr -d '\r'
}

# The count of the choice of the entry NAME.lnk for TEXT; empty when there is none.
choice_count() {
    history_lines | awk -F'\t' -v text="$1" -v tail="\\\\$folder\\\\$2.lnk" \
        '$1 == "choice" && $2 == text && substr($5, length($5) - length(tail) + 1) == tail { print $3 }'
}

started_count() {
    if [ -f "$started" ]; then grep -c started "$started"; else echo 0; fi
}

# One run of the launcher: the keys typed, and the run waited for to end and to have started
# a program.
run_with_keys() {
    local before
    before="$(started_count)"
    start_launcher_on_user_menu
    activate_window "$wid" 10 || fail "the launcher never became the active window"
    xdotool mousemove 1250 780
    sleep 0.5
    xdotool key --delay 30 "$@"
    wait_exit "$PROGRAM_PID" 15 || fail "orbelle.exe still running after $*"
    for _ in $(seq 100); do [ "$(started_count)" -gt "$before" ] && break; sleep 0.1; done
    [ "$(started_count)" -gt "$before" ] || fail "$* started nothing"
}

show_history() {
    echo "--- suchverlauf.dat"
    history_lines
}

run_with_keys p r o Down Return
[ "$(choice_count pro "Probe Zwei")" = 1 ] || { show_history; fail "the second row for \"pro\" was not Probe Zwei, or is not kept"; }

run_with_keys p r o Return
[ "$(choice_count pro "Probe Zwei")" = 2 ] || { show_history; fail "\"pro\" and Enter did not start the entry chosen before"; }

run_with_keys p Return
[ "$(choice_count p "Probe Zwei")" = 1 ] || { show_history; fail "\"p\" and Enter did not start the entry chosen for \"pro\""; }

rm -f "$menu_dir/Probe Zwei.lnk"
run_with_keys p r o Return
[ "$(choice_count pro "Probe Eins")" = 1 ] || { show_history; fail "the choice of the deleted entry was not skipped"; }
! grep -q "Probe Zwei" <<<"$(history_lines)" || { show_history; fail "the deleted entry is still in suchverlauf.dat"; }
