# Splits: with the run timer on, a won level's picture shows the level's time
# under its prompt; once a whole run has been won, the next run's shows the
# difference to that best run's time there, green ahead or red behind, and
# the best run's splits are in the state folder.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
# A troll close ahead on a floor of its own: held fire wins each level.
make_map "$GAME_DATA/hall.bmp" \
    "..............................." \
    "..........S...T................" \
    "..............................." \
    "############.####.............."
write_levels hall.bmp 1 200 hall.bmp 1 200
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'timer = on\n' >"$SETTINGS_FILE"
SPLIT_LINE=800x20+0+577
GREEN=0,150,0
RED=210,0,0
Difference() { region_has_colour "$SPLIT_LINE" "$GREEN" 30 || region_has_colour "$SPLIT_LINE" "$RED" 30; }
SplitShown() { region_has_colour "$SPLIT_LINE" 0,0,0 30 || Difference; }

# Return taps until the next level's head-up display shows.
NextLevel() {
    key_tap Return
    hud_shown
}

# first_level NAME: a run started and its first level won; its picture shot as NAME.
first_level() {
    start_game
    wait_window
    leave_title
    key_down space
    screen_matches "$GAME_DATA/win.bmp" "$ABOVE_LINES"
    key_up space
    wait_prompt "$GAME_DATA/win.bmp" 0,0,0
    wait_for "the level's split" SplitShown
    screenshot "$1"
}

note "the first run, won whole: its times alone"
first_level first
Difference && fail "a difference with no best run ($LAST_SHOT)"
wait_for "the second level" NextLevel
key_down space
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_LINES"
key_up space
closing_to_table
key_tap Return
expect_exit 0
wait_file "$GAME_DATA/splits" '^level 2 [0-9]+$'
grep -q '^level 1 [0-9]*$' "$GAME_DATA/splits" || fail "no split of level 1: $(cat "$GAME_DATA/splits")"

note "the second run: against the first"
first_level second
Difference || fail "no difference in green or red ($LAST_SHOT)"
save_screenshot splits.png
escape_to_exit 0
expect_no_xmessage
