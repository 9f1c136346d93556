# The first level of the shipped game: the head-up display shows the kill
# count and the seconds left in dark red; running and shooting kill targets;
# Escape ends the run at once with status 0 and writes no file.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap Return

HUD=128,0,0
wait_for "the kill count at the top left" region_has_colour 320x24+40+20 "$HUD" 150
wait_for "the seconds left at the top right" region_has_colour 320x24+440+20 "$HUD" 150
region_has_colour 80x24+360+20 "$HUD" 1 && fail "the head-up display spills into the middle ($LAST_SHOT)"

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
