# The whole game's demo (tests/whole_game.demo, every level won from the
# levels' scripts, lost attempts among them) played back in the real window at
# the game's own pace, with no key pressed: every attempt ends as the demo has
# it, in order, the closing picture and the table follow, and the run ends
# "as recorded" with the demo's score and status 0.
source "$(dirname "$0")/lib.sh"

DEMO=$INFAMY_SOURCE/tests/whole_game.demo
# The run plays about two minutes of levels and pictures.
WAIT_LIMIT=$((WAIT_LIMIT * 5))

start_display
make_game_folder generated
SCORE=$(sed -nE 's/^finish score ([0-9]+) .*/\1/p' "$DEMO")
[ -n "$SCORE" ] || fail "$DEMO has no finish line"

start_game --play "$DEMO"
wait_window
wait_hud "the level's head-up display"
screen_matches "$GAME_DATA/wingame.bmp" 800x490+0+0
wait_for "the playback's end" game_stdout_has "^score [0-9-]+[,;]"
expect_exit 0
[ "$(tail -1 "$GAME_OUT")" = "score $SCORE, as recorded" ] ||
    fail "the playback ended '$(tail -1 "$GAME_OUT")', not 'score $SCORE, as recorded'"
[ "$(played_ends "$GAME_OUT")" = "$(recorded_ends "$DEMO")" ] ||
    fail "the attempts ended otherwise: $(played_ends "$GAME_OUT" | tr '\n' ';') against $(recorded_ends "$DEMO" | tr '\n' ';')"
[ ! -e "$GAME_DATA/highscores" ] || fail "the playback stored a table"
expect_no_xmessage
