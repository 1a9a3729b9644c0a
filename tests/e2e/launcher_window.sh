# Functions for cases that drive the launcher window's buttons; sourced by such cases.

# The launcher's data folder, where it keeps links.dat, as a first run without "AppPath"
# resolves it: below the machine's application data folder ("Common AppData"). Created here
# so that a case can put its fixture files into it before the launcher starts.
launcher_data_folder() {
    local shell_folders='HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' appdata unix
    appdata="$(wine_reg query "$shell_folders" /v 'Common AppData' | sed -n 's/^ *Common AppData *REG_SZ *//p')"
    unix="$("$WINELOADER" winepath -u "$appdata" 2>/dev/null 9>&- | tr -d '\r')"
    [ -n "$appdata" ] && [ -d "$unix" ] || return 1
    mkdir -p "$unix/Corvalin/Orbelle/1.0" && echo "$unix/Corvalin/Orbelle/1.0"
}

# The launcher's folder of the user, where it keeps suchverlauf.dat and icons.dat: below the
# user's local application data folder. Created here, as the data folder is.
launcher_user_folder() {
    local appdata unix
    appdata="$("$WINELOADER" cmd /c 'echo %LOCALAPPDATA%' </dev/null 2>/dev/null 9>&- | tr -d '\r')"
    unix="$("$WINELOADER" winepath -u "$appdata" 2>/dev/null 9>&- | tr -d '\r')"
    [ -n "$appdata" ] && [ -d "$unix" ] || return 1
    mkdir -p "$unix/Corvalin/Orbelle/1.0" && echo "$unix/Corvalin/Orbelle/1.0"
}

# Finds the arrow button of the launcher window with the id given and sets ARROW_X and
# ARROW_Y to the screen point in its middle. The window may have any size: the two small
# buttons keep their distance to the right edge, and their blue glyphs are the only blue in
# the lower half of the right column; the arrow is the left one, its widest row halfway down.
find_arrow_button() {
    local wid="$1" shot="$work/arrow-search.png" left top width height
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    screenshot "$shot" >/dev/null || return 1
    left=$((X + WIDTH - 170)) top=$((Y + HEIGHT / 2)) width=170 height=$((HEIGHT / 2))
    read -r ARROW_X ARROW_Y < <(convert "$shot" -crop "${width}x${height}+${left}+${top}" +repage -depth 8 txt:- 2>/dev/null |
        sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4 \5/p' |
        awk -v left="$left" -v top="$top" '$5 > $3 + 60 && $5 > $4 + 30 { print $1 + left + 7, $2 + top }' |
        sort -n -k1,1 | head -1)
    [ -n "$ARROW_X" ]
}

# Waits up to N seconds for a window of the launcher whose top-left corner is at X,Y: a popup
# menu opens with its corner at the pointer.
wait_popup_at() {
    local x="$1" y="$2" deadline=$((SECONDS + $3))
    while [ $SECONDS -lt $deadline ]; do
        # Read whole before grep: a grep that ends at its match kills xwininfo, which under
        # pipefail fails the check.
        grep -q "(\"orbelle.exe\" \"orbelle.exe\").*  +$x+$y\$" <<<"$(xwininfo -root -children 2>/dev/null)" && return 0
        sleep 0.2
    done
    return 1
}

# Finds the rows of the launcher's program tree in the window with the id given: sets ROW_TOP
# (screen y of the first row, the Programs folder, which is selected after loading and drawn in
# the menu highlight colour), ROW_HEIGHT and TREE_X (a screen column inside the tree).
find_tree_rows() {
    local wid="$1" shot="$work/tree-rows.png" row_bottom
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    screenshot "$shot" >/dev/null || return 1
    TREE_X=$((X + 200))
    # In the column, the first blue run after the window's grey (the caption bar is blue too).
    read -r ROW_TOP row_bottom < <(column_colors "$shot" "$TREE_X" "$Y" "$HEIGHT" |
        awk '$2 == 85 && $3 == 85 && $4 == 85 { grey = 1 }
             grey && $4 > $2 + 60 { if (!start) start = $1; end = $1; next }
             start { exit }
             END { print start, end }')
    [ -n "$ROW_TOP" ] || return 1
    ROW_HEIGHT=$((row_bottom - ROW_TOP + 1))
}

# The screen y of the middle of the tree's row N (0 is the Programs folder).
tree_row_y() {
    echo $((ROW_TOP + $1 * ROW_HEIGHT + ROW_HEIGHT / 2))
}

# The current user's Programs folder of the prefix, as a path of this machine.
user_programs_folder() {
    local folder
    # A new prefix may lack the folder until a program asks for it, and no case may have yet.
    wine_run "$TESTBIN/probe.exe" --programs-folder >/dev/null 2>&1 || true
    folder="$(wine_reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' /v Programs |
        sed -n 's/^ *Programs *REG_SZ *//p')"
    [ -n "$folder" ] && "$WINELOADER" winepath -u "$folder" 2>/dev/null 9>&- | tr -d '\r'
}

# Starts orbelle.exe with no stored settings but the current user's Programs folder as the
# tree's root, and waits for its window: sets wid.
start_launcher_on_user_menu() {
    wine_reg delete 'HKCU\Software\Corvalin' /f >/dev/null
    wine_reg add 'HKCU\Software\Corvalin\Orbelle\1.0\Options' /v ShellStartMenuFolderIndex /t REG_DWORD /d 0 /f >/dev/null
    start_program "$BIN/orbelle.exe"
    wid="$(wait_window '^Orbelle$' 30)" || fail "no launcher window"
    sleep 1
}

# The programs copied into a folder of their own, with a blank in its name, so that what they
# write stays apart from other runs: sets app, and links (links.dat of the data folder).
copy_programs() {
    local data
    app="$work/Orbelle Programme"
    mkdir -p "$app" && cp "$BIN/orbelle.exe" "$BIN/run.exe" "$app/" || fail "cannot copy the programs"
    data="$(launcher_data_folder)" || fail "no data folder"
    links="$data/links.dat"
}

# Shortcuts to the probe in the current user's Start menu folder FOLDER, one for each NAME:
#   make_probe_entries FOLDER NAME...
# Sets menu_dir, the folder as a path of this machine.
make_probe_entries() {
    local folder="$1" name
    shift
    for name in "$@"; do
        wine_run "$TESTBIN/probe.exe" --add-menu-entry "$folder" "$name" || fail "cannot make the Start menu entry $name"
    done
    menu_dir="$(find "$WINEPREFIX/drive_c/users" -type d -path "*/Start Menu/Programs/$folder" | head -1)"
    [ -n "$menu_dir" ] || fail "no Start menu folder $folder"
}

# A path below the prefix's drive C as Windows names it.
windows_path() {
    local relative="${1#"$WINEPREFIX/drive_c/"}"
    echo "C:\\${relative//\//\\}"
}
