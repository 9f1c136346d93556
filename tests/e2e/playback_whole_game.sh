# A whole game's demo (every level won from the levels' scripts, lost attempts
# among them) played back in the real window at the game's own pace, with no
# key pressed: every attempt ends as the demo has it, in order, the closing
# picture and the table follow, and the run ends "as recorded" with the
# demo's score and status 0. The shipped game is minutes of play: the window
# plays the game of its first act (the shipped data with the list cut after
# it, the demo made from the scripts as tests/whole_game.demo is), and
# demo.whole_game plays the whole game's demo as fast as it runs.
source "$(dirname "$0")/lib.sh"

# The run plays about two minutes of levels and pictures.
WAIT_LIMIT=$((WAIT_LIMIT * 5))

start_display
make_game_folder generated
SECOND_ACT=$(sed -nE '2,$ s/^act ([0-9]+).*/\1/p' "$GAME_DATA/acts" | head -1)
SECOND_ACT=${SECOND_ACT:-9}
LEVELS=$((SECOND_ACT - 1))
{
    head -3 "$GAME_DATA/levels"
    echo "$LEVELS"
    sed -n "5,$((4 + LEVELS))p" "$GAME_DATA/levels"
} >"$WORK/levels"
mv "$WORK/levels" "$GAME_DATA/levels"
awk '/^act /{n++} n<2' "$GAME_DATA/acts" >"$WORK/acts"
mv "$WORK/acts" "$GAME_DATA/acts"
DEMO=$WORK/first_act.demo
"$INFAMY_BUILD/tools/replay/infamy-replay" --demo "$GAME_DATA" "$INFAMY_SOURCE/assets/levels" "$DEMO" ||
    fail "no demo of the first act's game"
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
