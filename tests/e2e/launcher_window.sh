# Functions for cases that drive the launcher window's buttons; sourced by such cases.

# The launcher's data folder, where it keeps links.dat, for a program file in the given Linux
# folder: for now the program's own folder.
launcher_data_folder() {
    echo "$1"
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
