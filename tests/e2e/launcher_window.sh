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
        xwininfo -root -children 2>/dev/null | grep -q "(\"orbelle.exe\" \"orbelle.exe\").*  +$x+$y\$" && return 0
        sleep 0.2
    done
    return 1
}
