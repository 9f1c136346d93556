# With the game won before, Tab skips to a later shipped level, which plays
# like the first: its head-up display, the figures on several floors, shots.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
printf 'toggle ' >"$GAME_DATA/gamewon"
start_game
wait_window
leave_title

# Each skip shows the win picture, left with Enter, then the next level.
for level in 1 2 3 4 5 6; do
    wait_hud "level $level"
    key_down Tab
    screen_matches "$GAME_DATA/win.bmp" "$ABOVE_PROMPT"
    key_up Tab
    key_tap Return
done

wait_hud "level 7"
key_down Right
key_down space
wait_for -t 90 "shots or blood in level 7" region_has_colour 800x520+0+60 255,0,0 300
key_hold Up 60
# Two shots in flight are a few hundred red pixels; a burst is many more.
wait_for -t 90 "a blood burst in level 7" region_has_colour 800x520+0+60 255,0,0 1000
screenshot later
save_screenshot gameplay-later.png
key_up space
key_up Right
escape_to_exit 0
expect_no_xmessage
