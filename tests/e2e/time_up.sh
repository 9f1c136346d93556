# A level with an eight-second limit runs out of time: the time-up picture is
# shown, and Enter plays the same level again from its start. (Eight seconds,
# so that a heavily loaded machine still takes a screenshot of the level
# before its time is up.)
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/short.bmp"
write_levels short.bmp 5 8
start_game
wait_window
leave_title

HUD=128,0,0
wait_for "the level's head-up display" region_has_colour 320x24+40+20 "$HUD" 150
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_PROMPT"
wait_prompt "$GAME_DATA/time.bmp" 0,0,0
key_tap Return
wait_for "the level again" region_has_colour 320x24+40+20 "$HUD" 150
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_PROMPT"
escape_to_exit 0
expect_no_xmessage
