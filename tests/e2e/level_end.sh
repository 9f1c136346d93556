# The end of a level shows as an end: on the first level, which has no pit,
# the player who runs on without shooting sees the ground stop above an open
# drop (the backdrop where the floor was, the abyss black below it) before
# falling into it, and the abyss picture follows.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
start_game
wait_window
leave_title

wait_for "level 1" region_has_colour 220x24+40+20 "$HUD" 150
# The row of the screen where the grass on top of the ground runs under the
# player's feet: whole at the start, then stopping.
GROUND_TOP=800x1+0+451
GRASS=150,206,96
region_has_colour "$GROUND_TOP" "$GRASS" 700 || fail "a gap in the ground at the start: $WAIT_SEEN"
GroundStopsAhead() { ! region_has_colour "$GROUND_TOP" "$GRASS" 500; }
key_down Right
wait_for -t 90 "the ground to stop ahead" GroundStopsAhead
note "the ground stops ahead ($LAST_SHOT)"
save_screenshot level-end.png
screen_matches "$GAME_DATA/abyss.bmp" "$ABOVE_LINES"
key_up Right
key_tap Return
wait_for "level 1 again" region_has_colour 220x24+40+20 "$HUD" 150
escape_to_exit 0
expect_no_xmessage
