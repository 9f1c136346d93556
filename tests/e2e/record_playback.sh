# A run recorded from real key presses, with what a player's run may meet on
# the way: an attempt lost to the clock, a level skipped with Tab, F11 to
# fullscreen and back, shots through a stall (the game stopped for a second,
# so that its passes catch up) and a pause, and Escape to end it. Played back
# in the window with no key pressed, and headless with --fast, it plays "as
# recorded": the same attempts ending the same way, and status 0.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/quiet.bmp"
# A long floor with a troll in front of the player and two kills needed: the
# second level is only left with Escape. The floor reaches far behind him, as
# every shot's recoil pushes him back and nothing slows him down.
FLOOR=$(printf '#%.0s' $(seq 400))
SKY=$(printf '.%.0s' $(seq 400))
make_map "$GAME_DATA/range.bmp" "$SKY" "${SKY:0:300}S..T${SKY:304}" "$SKY" "$FLOOR"
write_levels quiet.bmp 1 4 range.bmp 2 600
printf 'toggle ' >"$GAME_DATA/gamewon"
DEMO=$WORK/run.demo
# The sky above the player is white in play; the paused frame is dimmed.
SKY_BAND=800x60+0+100

white_sky() {
    screenshot
    WHITE=$(count_colour "$SKY_BAND" 255,255,255)
}
paused() { white_sky && [ "$WHITE" -eq 0 ]; }
playing() { white_sky && [ "$WHITE" -gt 1000 ]; }

start_game --record "$DEMO"
wait_window
leave_title
# The first attempt: nothing pressed, the four seconds run out.
wait_hud "the first level's head-up display"
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
key_tap Return
# The second: skipped with Tab.
wait_hud "the second attempt's head-up display"
key_tap Tab
screen_matches "$GAME_DATA/win.bmp" 800x490+0+0
# F11 on the picture, to fullscreen and back, before the next level.
key_tap F11
wait_fullscreen
key_tap F11
wait_window
key_tap Return
# The second level: firing from its start, through a stall and a pause.
wait_hud "the second level's head-up display"
wait_for "the sky over the second level" playing
key_down space
GAME_PID=$(cat "$GAME_PID_FILE")
kill -STOP "$GAME_PID"
sleep 1 # the stall itself, not a wait for anything
kill -CONT "$GAME_PID"
note "stalled for a second"
wait_hud "play after the stall"
key_tap p
wait_for "the pause" paused
key_tap p
wait_for "play after the pause" playing
key_up space
escape_to_exit 0
grep -qE '^finish score 0 time [1-9][0-9]* initials -$' "$DEMO" ||
    fail "the demo does not end with the run left: $(tail -1 "$DEMO")"
[ "$(recorded_ends "$DEMO" | tr '\n' ';')" = "time up 0;won 0;" ] ||
    fail "the demo holds other attempts: $(grep '^end' "$DEMO" | tr '\n' ';')"
grep -q '^end quit score 0$' "$DEMO" || fail "the last attempt was not recorded as left"

# In the window, no key pressed.
start_game --play "$DEMO"
wait_window
wait_for "the playback's end" game_stdout_has "^score [0-9-]+[,;]"
expect_exit 0
[ "$(tail -1 "$GAME_OUT")" = "score 0, as recorded" ] ||
    fail "the playback ended '$(tail -1 "$GAME_OUT")'"
[ "$(played_ends "$GAME_OUT")" = "$(recorded_ends "$DEMO")" ] ||
    fail "the playback's attempts ended otherwise: $(played_ends "$GAME_OUT" | tr '\n' ';')"

# Headless, as fast as it runs.
status=0
"$GAME_DIR/infamy" --play "$DEMO" --fast >"$WORK/fast.out" 2>"$WORK/fast.err" || status=$?
[ "$status" = 0 ] || fail "--fast ended with status $status: $(cat "$WORK/fast.out" "$WORK/fast.err")"
[ "$(tail -1 "$WORK/fast.out")" = "score 0, as recorded" ] || fail "--fast: $(tail -1 "$WORK/fast.out")"
[ "$(played_ends "$WORK/fast.out")" = "$(recorded_ends "$DEMO")" ] ||
    fail "--fast printed other attempts: $(cat "$WORK/fast.out")"
expect_no_xmessage
