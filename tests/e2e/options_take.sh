# The run timer and the ghost chosen on the options screen, and G in practice,
# take effect at once, with no new start: the timer turned on shows the run's
# time on the closing picture of the game played next; a --timer flag holds
# over another change on the screen and gives way once the timer is turned
# off there. The ghost hidden with G, practice left to the title and opened
# again, stays hidden through a whole attempt.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
# One level needing no kills: won at once, and the closing picture follows.
make_floor_map "$GAME_DATA/one.bmp"
write_levels one.bmp 0 5
mkdir -p "$(dirname "$SETTINGS_FILE")"

TIMER_BAND=800x40+0+495
expected_screen "$GAME_DATA/wingame.bmp" "$SHOTS/closing.expected.png"
CLOSING_BLACK=$(count_colour "$TIMER_BAND" 0,0,0 "$SHOTS/closing.expected.png")
# TimerShown: the run's time is written in black under the closing picture.
TimerShown() {
    screenshot closing
    local black
    black=$(count_colour "$TIMER_BAND" 0,0,0 "$LAST_SHOT")
    WAIT_SEEN="$black black pixels in $TIMER_BAND of $LAST_SHOT, $CLOSING_BLACK in the picture"
    [ "$black" -ge $((CLOSING_BLACK + 100)) ]
}
# options_line DOWNS: on the title, opens the options screen and presses
# Down DOWNS times from its first line, then Return, which turns that line's
# value.
options_line() {
    open_options
    local lines
    lines=$(frame_region "$OPTIONS_PANEL")
    for _ in $(seq "$1"); do tap_and_wait_change Down "$lines"; done
    tap_and_wait_change Return "$lines"
}
# Below Fullscreen, the scale, the retrace, the two volumes, mute and the
# sound device; the ghost follows, then the quick count.
TIMER_DOWNS=7
QUICK_COUNT_DOWNS=9
# closing_timer shown|hidden: plays the level from the title to the closing
# picture and its prompt, and sees the run's time there or not.
closing_timer() {
    key_tap Escape
    leave_title
    screen_matches "$GAME_DATA/wingame.bmp" 800x490+0+0
    wait_prompt "$GAME_DATA/wingame.bmp" 0,0,0
    if [ "$1" = shown ]; then
        wait_for "the run's time on the closing picture" TimerShown
    elif TimerShown; then
        fail "the run's time is on the closing picture, turned off ($LAST_SHOT)"
    fi
}

# Turned on on the screen, the timer shows in the game played next.
printf 'timer = off\n' >"$SETTINGS_FILE"
start_game
wait_window
options_line "$TIMER_DOWNS"
wait_file "$SETTINGS_FILE" '^timer = on$'
closing_timer shown
close_to_exit

# --timer holds over the quick count changed on the screen, and gives way to
# the timer turned off there.
printf 'timer = off\n' >"$SETTINGS_FILE"
start_game --timer
wait_window
options_line "$QUICK_COUNT_DOWNS"
wait_file "$SETTINGS_FILE" '^quick_count = on$'
closing_timer shown
close_to_exit
start_game --timer
wait_window
options_line "$TIMER_DOWNS"
wait_file "$SETTINGS_FILE" '^timer = off$'
grep -qx 'timer = off' "$SETTINGS_FILE" || fail "the timer is not off in the file"
closing_timer hidden
close_to_exit
expect_no_xmessage
