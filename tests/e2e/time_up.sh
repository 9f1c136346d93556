# A level with an eight-second limit runs out of time: the time-up picture is
# shown, and Enter plays the same level again from its start. (Eight seconds,
# so that a heavily loaded machine still takes a screenshot of the level
# before its time is up.) Its start is near the map's left edge, so the view
# looks past it: the kill count shows over black, readable by its light rim.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/short.bmp"
write_levels short.bmp 5 8
start_game
wait_window
leave_title

wait_hud "the level's head-up display"
RIM=255,240,220
pixel_is 20 30 0,0,0 "$LAST_SHOT" || fail "no black margin behind the kill count ($LAST_SHOT)"
region_has_colour 220x26+39+19 "$RIM" 300 "$LAST_SHOT" ||
    fail "the kill count has no light rim over the black margin: $WAIT_SEEN"
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
wait_prompt "$GAME_DATA/time.bmp" 0,0,0
key_tap Return
wait_hud "the level again"
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
escape_to_exit 0
expect_no_xmessage
