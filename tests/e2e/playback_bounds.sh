# Demos no recording of the game's could be, played back in the window: a
# pass of 100,000 steps (the game takes at most ten between two frames) once
# kept the window frozen and deaf for half an hour. It now plays otherwise at
# once: a notice over the window says where and why, stdout says it, and the
# game ends with status 1; --fast says the same. A demo that would play for
# an hour in passes the game does take still hears Escape and the window's
# close button while it waits for its passes.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
# The shipped demo's header: the generated levels it was recorded on.
HEADER=$(head -n 3 "$INFAMY_SOURCE/tests/whole_game.demo")
LONG=$WORK/long-pass.demo
printf '%s\nlevel 1 clock 0 phase 0\n100000 - 0 /0\n60 - -50000\nend time score 0\n' "$HEADER" >"$LONG"
SLOW=$WORK/an-hour.demo
printf '%s\nlevel 1 clock 0 phase 0\n216000 - 0 /10\nend time score 0\n' "$HEADER" >"$SLOW"
WHY='attempt 1 at level 1 has a pass of 100001 steps, more than the game ever takes \(10\)'
# The notice is white writing on the dimmed frame, across its middle.
NOTICE_BAND=800x120+0+240

start_game --play "$LONG"
wait_window
wait_for "the notice" region_has_colour "$NOTICE_BAND" 255,255,255 200
save_screenshot notice.png
wait_for "the reason on stdout" game_stdout_has "the demo plays otherwise: $WHY"
expect_exit 1

status=0
"$GAME_DIR/infamy" --play "$LONG" --fast >"$WORK/fast.out" 2>"$WORK/fast.err" || status=$?
[ "$status" = 1 ] || fail "--fast ended with status $status: $(cat "$WORK/fast.out" "$WORK/fast.err")"
grep -qE "the demo plays otherwise: $WHY" "$WORK/fast.out" || fail "--fast said: $(cat "$WORK/fast.out")"

# An hour of passes of ten steps: Escape stops it, and so does the close
# button, each saying where (status 4, stopped).
start_game --play "$SLOW"
wait_window
wait_hud "the level's head-up display"
escape_to_exit 4
expect_stdout "^score 0; the playback is stopped in attempt 1 at level 1$"
start_game --play "$SLOW"
wait_window
wait_hud "the level's head-up display"
close_to_exit 4
expect_stdout "^score 0; the playback is stopped in attempt 1 at level 1$"
expect_no_xmessage
