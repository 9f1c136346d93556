# A pack made from nothing in the editor and played as a player plays it: a
# start and a troll painted on the new level, saved, test-played and won by
# holding fire, Escape back to the editor and out; then the game started
# again, the pack chosen on the title (P, Enter), won, and its own table
# written in the pack's state, the main game's left as it was.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
export XDG_DATA_HOME=$WORK/share
PACK=$XDG_DATA_HOME/infamy/packs/mine
printf 'OLD 5 \n' >"$GAME_DATA/highscores"

start_game --edit mine
wait_window
wait_for "the editor's panel" editor_shown

# Row 16 stands on the floor at y 480-511 of the frame: the start in column
# 10, with ten cells of floor behind it for the recoil, and a troll four
# cells ahead.
key_tap 3
press_at 336 496 1
key_tap 4
press_at 464 496 1
key_down ctrl
key_tap s
key_up ctrl
wait_file "$PACK/levels" "^level01.bmp 1 30$"
SavedTroll() {
    "$CONVERT" "$PACK/level01.bmp" -format %c histogram:info:- 2>/dev/null | grep -q '#00FF00'
}
wait_for "the troll in the saved map" SavedTroll

key_tap t
wait_hud "the test-played level"
key_down space
screen_matches "$GAME_DATA/win.bmp" 800x490+0+0
key_up space
wait_prompt "$GAME_DATA/win.bmp" 0,0,0
key_tap Return
wait_hud "the level again after its win"
key_tap Escape
wait_for "the editor after test-play" editor_shown
key_tap Escape
expect_exit 0

start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
tap_and_wait_change p "$(frame_region 800x400+0+100)"
key_tap Return
wait_hud "the pack's level from the title"
key_down space
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
key_up space
closing_to_table
STATE=$GAME_DATA/pack-state/mine
wait_file "$STATE/highscores"
grep -qE '^AAA [0-9]+ $' "$STATE/highscores" || fail "the pack's table holds '$(cat -A "$STATE/highscores")'"
printf 'OLD 5 \n' | cmp -s - "$GAME_DATA/highscores" || fail "the main table changed"
key_tap Return
expect_exit 0
note "PASS"
