# The pictures of an attempt's end tell more than the picture: a fall into the
# abyss names the level and its number, the kills made of those needed and how
# many whole cells the jump came short; the time-up picture the level and the
# kills; a win the seconds carried into the score. Without a names file the
# level is told by its number alone. Each line is checked by the span of its
# ink (expect_line).
source "$(dirname "$0")/lib.sh"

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
expect_line 492 21 "Level 1: Over the pit" "$GAME_DATA/abyss.bmp"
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
expect_line 492 20 "Level 1: Stand still" "$GAME_DATA/time.bmp"
expect_line 518 12 "Kills 0 of 5" "$GAME_DATA/time.bmp"
escape_to_exit 0

# Without the names file, the number alone; a names file that does not read
# is said on standard error with its line and the number alone is told too.
rm "$GAME_DATA/names"
start_game
wait_window
leave_title
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
expect_line 492 7 "Level 1" "$GAME_DATA/time.bmp"
escape_to_exit 0
printf '1 Stand still\n7 Too far\n' >"$GAME_DATA/names"
start_game
wait_window
leave_title
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
expect_line 492 7 "Level 1" "$GAME_DATA/time.bmp"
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
expect_line 525 33 "45 seconds carried into the score" "$GAME_DATA/win.bmp"
escape_to_exit 0
expect_no_xmessage
