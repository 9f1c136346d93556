# The first level of the shipped game: the head-up display shows the kill
# count, the level and score, and the seconds left in dark red with a light
# rim (time_up.sh sees the rim over the black left of a level); running and
# shooting kill targets; Escape ends the run at once with status 0 and writes
# no file.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
start_game
wait_window
leave_title

RIM=255,240,220
wait_for "the kill count at the top left" region_has_colour 220x24+40+20 "$HUD" 150
wait_for "the level and score in the middle" region_has_colour 200x24+300+20 "$HUD" 150
wait_for "the seconds left at the top right" region_has_colour 200x24+560+20 "$HUD" 150
# The shipped starts have ground behind them, so the kill count is over the
# sky here.
region_has_colour 220x26+39+19 "$RIM" 300 "$LAST_SHOT" ||
    fail "the kill count has no light rim: $WAIT_SEEN"

# Run and fire until a target bursts: blood and shots are pure red, and a
# burst is far more red than the shots alone.
key_down Right
key_down space
wait_for -t 90 "a blood burst on the screen" region_has_colour 800x520+0+60 255,0,0 1500
screenshot gameplay
save_screenshot gameplay.png
key_up space
key_up Right

escape_to_exit 0
expect_no_xmessage
[ ! -e "$GAME_DATA/highscores" ] || fail "Escape wrote a high-score table"
[ ! -e "$GAME_DATA/gamewon" ] || fail "Escape wrote the game-won marker"
