# The options screen's display lines take effect at once: on a 3840 x 2160
# screen the window scale goes up a step to a 1600 x 1200 window, the screen
# scaled with it; fullscreen goes on and off again; each choice is stored as
# it is made, and the title comes back at the scale chosen.
source "$(dirname "$0")/lib.sh"

# WindowSized W H: the game's window is W x H.
WindowSized() {
    WindowVisible || return 1
    local info
    info=$(xwininfo -id "$GAME_WINDOW")
    WAIT_SEEN="the window is $(sed -n 's/.*Width: *//p' <<<"$info")x$(sed -n 's/.*Height: *//p' <<<"$info")"
    [ "$(sed -n 's/.*Width: *//p' <<<"$info")x$(sed -n 's/.*Height: *//p' <<<"$info")" = "$1x$2" ]
}

start_display 3840x2160
make_game_folder generated
start_game
wait_window
open_options

# The window scale, one line down: up a step.
tap_and_wait_change Down "$(frame_region "$OPTIONS_PANEL")"
key_tap Right
wait_file "$SETTINGS_FILE" '^scale = 2$'
wait_for "a 1600 x 1200 window" WindowSized 1600 1200
wait_window
screen_matches "$GAME_DATA/options.bmp" "$OPTIONS_TOP"

# Fullscreen, the line above: on, then off again.
tap_and_wait_change Up "$(frame_region "$OPTIONS_PANEL")"
key_tap Return
wait_file "$SETTINGS_FILE" '^fullscreen = yes$'
wait_fullscreen
[ "$FRAME_PLACE" = 2880x2160+480+0 ] || fail "the frame would go to $FRAME_PLACE"
screen_matches "$GAME_DATA/options.bmp" "$OPTIONS_TOP"
key_tap Return
wait_file "$SETTINGS_FILE" '^fullscreen = no$'
wait_for "the 1600 x 1200 window again" WindowSized 1600 1200
wait_window
screen_matches "$GAME_DATA/options.bmp" "$OPTIONS_TOP"

key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
escape_to_exit 0
grep -qx 'scale = 2' "$SETTINGS_FILE" || fail "the scale is not kept: $(cat "$SETTINGS_FILE")"
expect_no_xmessage
