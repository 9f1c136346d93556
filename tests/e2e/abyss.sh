# A start above nothing: the player falls out of the level, the abyss picture
# shows with its prompt in red, and Enter plays the level again.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_pit_map "$GAME_DATA/pit.bmp"
write_levels pit.bmp 5 60
start_game
wait_window
leave_title

screen_matches "$GAME_DATA/abyss.bmp" "$ABOVE_LINES"
wait_prompt "$GAME_DATA/abyss.bmp" 255,0,0
key_tap Return
screen_matches "$GAME_DATA/abyss.bmp" "$ABOVE_LINES"
escape_to_exit 0
expect_no_xmessage
