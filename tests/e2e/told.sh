# The pictures of an attempt's end tell more than the picture: a fall into the
# abyss names the level and its number, the kills made of those needed and how
# many whole cells the jump came short; the time-up picture the level and the
# kills; a win the seconds carried into the score. Without a names file the
# level is told by its number alone. Each line is checked by where its ink
# lies (the font's cells are 12 pixels wide, each line centred on x = 400).
source "$(dirname "$0")/lib.sh"

# ink_span Y PICTURE: the width of what the frame shows over PICTURE in the
# line whose top is at y = Y, in frame pixels ("none" for nothing).
ink_span() {
    screenshot "line-$1"
    expected_screen "$2" "$SHOTS/line.expected.png"
    local region box w
    region=$(frame_region "800x20+0+$1")
    "$CONVERT" "$LAST_SHOT" -crop "$region" +repage "$WORK/line-a.png"
    "$CONVERT" "$SHOTS/line.expected.png" -crop "$region" +repage "$WORK/line-b.png"
    box=$(changed_box "$WORK/line-a.png" "$WORK/line-b.png")
    [ "$box" != none ] || { echo none; return; }
    w=${box%%x*}
    echo $((w * 800 / ${FRAME_PLACE%%x*}))
}

# expect_line Y PICTURE CHARS TEXT: the line at Y holds CHARS characters
# (TEXT, for the message) as the font draws them: 12 pixels each but the last
# character's two blank columns, give or take the glyphs' blank edges.
expect_line() {
    local span most=$(($3 * 12 - 2)) least=$(($3 * 12 - 14))
    span=$(ink_span "$1" "$2")
    [ "$span" != none ] && [ "$span" -ge "$least" ] && [ "$span" -le "$most" ] ||
        fail "the line at y = $1 is not \"$4\" ($3 characters, $least-$most pixels wide): $span ($LAST_SHOT)"
    save_screenshot "told-$1.png"
}

start_display
make_game_folder generated
# A floor of ten cells, a pit twelve wide, a floor beyond: run off the edge
# with no jump, the feet's front is 8 to 10 cells short of the far floor.
make_map "$GAME_DATA/pit.bmp" \
    "................................" \
    "..S............................." \
    "................................" \
    "##########............##########"
write_levels pit.bmp 5 60
printf '# names\n1 Over the pit\n' >"$GAME_DATA/names"
start_game
wait_window
leave_title
wait_hud "the level"
key_down Right
screen_matches "$GAME_DATA/abyss.bmp" "$ABOVE_LINES"
key_up Right
expect_line 492 "$GAME_DATA/abyss.bmp" 21 "Level 1: Over the pit"
# "Kills 0 of 5. The jump came N cells short", N of one digit or two.
span=$(ink_span 518 "$GAME_DATA/abyss.bmp")
[ "$span" != none ] && [ "$span" -ge $((41 * 12 - 14)) ] && [ "$span" -le $((42 * 12 - 2)) ] ||
    fail "the fall's line is not \"Kills 0 of 5. The jump came N cells short\": $span ($LAST_SHOT)"
save_screenshot told-abyss.png
wait_prompt "$GAME_DATA/abyss.bmp" 255,0,0
escape_to_exit 0
[ ! -s "$GAME_ERR" ] || fail "the names file was complained of: $(cat "$GAME_ERR")"

# The time runs out on a floor: the level and the kills, no fall.
make_floor_map "$GAME_DATA/short.bmp"
write_levels short.bmp 5 3
printf '1 Stand still\n' >"$GAME_DATA/names"
start_game
wait_window
leave_title
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
expect_line 492 "$GAME_DATA/time.bmp" 20 "Level 1: Stand still"
expect_line 518 "$GAME_DATA/time.bmp" 12 "Kills 0 of 5"
escape_to_exit 0

# Without the names file, the number alone; a names file that does not read
# is said on standard error with its line and the number alone is told too.
rm "$GAME_DATA/names"
start_game
wait_window
leave_title
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
expect_line 492 "$GAME_DATA/time.bmp" 7 "Level 1"
escape_to_exit 0
printf '1 Stand still\n7 Too far\n' >"$GAME_DATA/names"
start_game
wait_window
leave_title
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
expect_line 492 "$GAME_DATA/time.bmp" 7 "Level 1"
escape_to_exit 0
expect_stderr 'names:2: .7. is no level number from 1 to 1'

# A level won with its seconds: "N seconds carried into the score" below the
# counted score line.
rm "$GAME_DATA/names"
make_floor_map "$GAME_DATA/one.bmp"
write_levels one.bmp 0 45 one.bmp 0 45
start_game
wait_window
leave_title
screen_matches "$GAME_DATA/win.bmp" "$ABOVE_LINES"
wait_prompt "$GAME_DATA/win.bmp" 0,0,0
expect_line 525 "$GAME_DATA/win.bmp" 33 "45 seconds carried into the score"
escape_to_exit 0
expect_no_xmessage
