# With the game won before, Tab skips levels: a skipped level shows the win
# picture without a score line, skipping the last leads to the closing picture,
# and a score of 0 that the full table does not take leaves it untouched.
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
expect_exit 0
printf "$table" | cmp - "$GAME_DATA/highscores" || fail "the table changed"
printf 'toggle ' | cmp - "$GAME_DATA/gamewon" || fail "gamewon holds '$(cat -A "$GAME_DATA/gamewon")'"
expect_no_xmessage
