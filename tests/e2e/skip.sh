# With the game won before, Tab skips levels: a skipped level shows the win
# picture without a score line, skipping the last leads to the closing picture,
# and a score of 0 that the full table does not take is told so on a screen
# of its own ("Score 0: the Hall's lowest is 100") until Enter, and leaves the
# table untouched.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/one.bmp"
make_floor_map "$GAME_DATA/two.bmp"
write_levels one.bmp 99 90 two.bmp 99 90
printf 'toggle ' >"$GAME_DATA/gamewon"
table='AAA 700 \nBBB 600 \nCCC 500 \nDDD 400 \nEEE 300 \nFFF 200 \nGGG 100 \n'
printf "$table" >"$GAME_DATA/highscores"
start_game
wait_window
enter_level_one
key_down Tab
screen_matches "$GAME_DATA/win.bmp" "$ABOVE_PROMPT"
key_up Tab
wait_prompt "$GAME_DATA/win.bmp" 0,0,0
screen_matches "$GAME_DATA/win.bmp" "$ABOVE_PROMPT"
key_tap Return

wait_hud "the second level"
key_down Tab
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
key_up Tab
wait_prompt "$GAME_DATA/wingame.bmp" 0,0,0
key_tap Return
wait_for "the score told it does not get in" region_has_colour 800x20+0+250 0,0,0 100
wait_for "its prompt" region_has_colour "$PROMPT_BAND" 0,0,0 100
expect_line 250 33 "Score 0: the Hall's lowest is 100" "$GAME_DATA/page.bmp"
expect_line 20 18 "The Hall of Infamy" "$GAME_DATA/page.bmp"
save_screenshot not-in-the-hall.png
game_running || fail "the game ended on the screen that tells the score did not get in"
key_tap Return
expect_exit 0
printf "$table" | cmp - "$GAME_DATA/highscores" || fail "the table changed"
printf 'toggle ' | cmp - "$GAME_DATA/gamewon" || fail "gamewon holds '$(cat -A "$GAME_DATA/gamewon")'"
expect_no_xmessage
