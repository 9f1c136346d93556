# Enter that leaves a picture does not end the next one: held from the win
# picture through a last level that is won in its first pass, it leaves the
# closing picture on the screen with its prompt until it is let go and
# pressed again; the initials and the table then follow as ever.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/one.bmp"
write_levels one.bmp 0 30 one.bmp 0 30
start_game
wait_window
leave_title

screen_matches "$GAME_DATA/win.bmp" 800x490+0+0
wait_prompt "$GAME_DATA/win.bmp" 0,0,0
key_down Return
# The initials screen would follow at once; the closing picture waits instead.
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
wait_prompt "$GAME_DATA/wingame.bmp" 0,0,0
key_up Return
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"

key_tap Return
wait_for "the initials screen" region_has_colour 800x30+0+30 0,0,0 100
accept_initials
wait_for "The Hall of Infamy" region_has_colour 800x30+0+100 255,0,0 100
key_tap Return
expect_exit 0
expect_no_xmessage
