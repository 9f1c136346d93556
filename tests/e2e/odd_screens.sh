# Screens the game does not expect: on a 15-bit screen the title shows in its
# own colours; an 8-bit screen is refused with a message saying why; on a
# screen smaller than the window the game plays fullscreen, says so once,
# and stays fullscreen when F11 asks for the window.
source "$(dirname "$0")/lib.sh"

make_game_folder generated

# The title in a 1024 x 768 window of 15-bit colour.
fifteen_bits() {
    start_display 1024x768 15
    start_game
    wait_window
    screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
    escape_to_exit 0
    expect_no_xmessage
}

# Refused before the title, with the reason on stderr and the message box.
eight_bits() {
    start_display 1024x768 8
    start_game
    expect_exit 1
    expect_xmessage "Couldn't set graphics mode!"
    expect_stderr "^infamy: the screen has 8-bit colour; the game needs a screen of 15-bit colour or more$"
    : >"$XMESSAGE_LOG"
}

# Fullscreen on a 640 x 480 screen, the frame scaled down to fit it.
too_small() {
    start_display 640x480
    start_game
    wait_fullscreen
    [ "$FRAME_PLACE" = 640x480+0+0 ] || fail "the frame would go to $FRAME_PLACE"
    screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
    key_tap F11
    wait_file "$GAME_ERR" 'staying fullscreen$'
    wait_fullscreen
    screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
    escape_to_exit 0
    expect_no_xmessage
    [ "$(grep -c . "$GAME_ERR")" = 2 ] || fail "not one line each for the start and F11: $(cat "$GAME_ERR")"
    expect_stderr "^infamy: the 800 x 600 window does not fit the 640 x 480 screen; playing fullscreen$"
    expect_stderr "^infamy: the 800 x 600 window does not fit the 640 x 480 screen; staying fullscreen$"
    [ ! -e "$SETTINGS_FILE" ] || fail "the screen's size was stored as the player's choice"
}

for screen in fifteen_bits eight_bits too_small; do
    note "screen: $screen"
    "$screen"
    stop_display
done
