# Races: --ghost FILE races, in practice, the ghost of any demo's win at the
# level (here a recorded run's, with no best of one's own kept), standing
# still, its pale ghost runs on to where it won; a file that is no demo of
# these levels is refused before any window.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_late_troll_levels

note "a run recorded: level 1 won late, after a crouch"
start_game --record "$WORK/friend.demo"
wait_window
leave_title
wait_hud "level 1"
key_hold Up 3000
key_down Right
key_down space
screen_matches "$GAME_DATA/win.bmp" 800x490+0+0
key_up space
key_up Right
wait_prompt "$GAME_DATA/win.bmp" 0,0,0
key_tap Return
wait_hud "level 2"
escape_to_exit 0
grep -q '^end won' "$WORK/friend.demo" || fail "the demo holds no win"
# Nothing of one's own to race: only the demo's ghost can show.
rm -f "$GAME_DATA/progress"

note "practice against the demo's ghost"
start_game --ghost "$WORK/friend.demo"
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap l
wait_for "level 1 chosen" region_has_colour 800x30+0+100 255,0,0 100
key_tap Return
wait_hud "practice of level 1"
GHOST_W=250 GHOST_H=85
GHOST=$(frame_region ${GHOST_W}x${GHOST_H}+540+360)
GhostShown() {
    screenshot ghost
    local not_white=$((GHOST_W * GHOST_H - $(count_colour "$GHOST" 255,255,255)))
    WAIT_SEEN="$not_white pixels of $GHOST are not white in $LAST_SHOT"
    [ "$not_white" -ge 300 ]
}
wait_for "the demo's ghost" GhostShown
escape_to_exit 0

note "a file that is no demo is refused"
printf 'not a demo\n' >"$WORK/bad.demo"
start_game --ghost "$WORK/bad.demo"
expect_exit 2
expect_stderr "bad.demo:1"
expect_no_xmessage
