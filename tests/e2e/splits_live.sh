# The live split: with splits = live (and the run timer on), a run against a
# best run's splits on disk draws the difference so far on the head-up
# display, under its lines in the middle: green while the run is ahead of the
# best run's time at the level, red once it is behind. With splits = on the
# head-up display has no such line: the difference is shown only at a
# level's end.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
# A troll close ahead on a floor of its own: held fire wins the level.
make_map "$GAME_DATA/hall.bmp" \
    "..............................." \
    "..........S...T................" \
    "..............................." \
    "############.####.............."
write_levels hall.bmp 1 200
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'timer = on\n' >"$SETTINGS_FILE"
SPLITS=$GAME_DATA/splits

note "a run won whole: the best run's splits on disk"
start_game
wait_window
leave_title
key_down space
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_LINES"
key_up space
closing_to_table
key_tap Return
expect_exit 0
wait_file "$SPLITS" '^level 1 [0-9]+$'

# Under the head-up display's lines, in the middle, where nothing else is
# drawn in this level: the player stands below, the troll to the right.
LIVE_LINE=300x20+250+56
GREEN=0,150,0
RED=210,0,0
# live_split COLOUR: a frame of the level, with its head-up display, shows
# the live split in COLOUR. A predicate.
live_split() { hud_shown && region_has_colour "$LIVE_LINE" "$1" 30 "$LAST_SHOT"; }
# best_level_ticks TICKS: the best run's time over level 1 becomes TICKS.
best_level_ticks() { sed -i -E "s/^level 1 [0-9]+$/level 1 $1/" "$SPLITS"; }

note "splits = live, far behind a best run of a second: red"
printf 'timer = on\nsplits = live\n' >"$SETTINGS_FILE"
best_level_ticks 60
start_game
wait_window
leave_title
wait_for "the live split in red" live_split "$RED"
save_screenshot splits-live.png
escape_to_exit 0

note "splits = live, ahead of a best run of an hour: green"
best_level_ticks 216000
start_game
wait_window
leave_title
wait_for "the live split in green" live_split "$GREEN"
escape_to_exit 0

note "splits = on: no live split on the head-up display"
printf 'timer = on\nsplits = on\n' >"$SETTINGS_FILE"
start_game
wait_window
leave_title
wait_hud "level 1"
# The head-up display and a live split are drawn into the same frame.
for colour in "$GREEN" "$RED"; do
    if region_has_colour "$LIVE_LINE" "$colour" 5 "$LAST_SHOT"; then
        fail "a live split with splits = on ($LAST_SHOT)"
    fi
done
escape_to_exit 0
expect_no_xmessage
