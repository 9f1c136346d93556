# On a 1920 x 1080 screen --fullscreen shows the frame as a 1440 x 1080
# picture, nearest neighbour, between black bars; F11 switches to the 800 x 600
# window and back, at the title and in a level (which plays on, unpaused), and
# the settings file keeps the last choice. The close request ends the game
# fullscreen too.
source "$(dirname "$0")/lib.sh"

start_display 1920x1080
make_game_folder generated
quiet_level
start_game --fullscreen
wait_fullscreen
[ "$FRAME_PLACE" = 1440x1080+240+0 ] || fail "the frame would go to $FRAME_PLACE"
# All of the screen: the scaled title and the bars, up to the prompt.
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
save_screenshot fullscreen.png
for bar in 240x1080+0+0 240x1080+1680+0; do
    region_has_colour "$bar" 0,0,0 $((240 * 1080)) "$LAST_SHOT" || fail "the bar $bar is not black ($LAST_SHOT)"
done
[ ! -e "$SETTINGS_FILE" ] || fail "a flag alone wrote the settings file"

key_tap F11
wait_window
[ "$WIN_W"x"$WIN_H" = 800x600 ] || fail "F11 gave a ${WIN_W}x$WIN_H window"
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
wait_file "$SETTINGS_FILE" '^fullscreen = no$'

# Into a level, and fullscreen again from there: the head-up display scaled.
key_tap Return
# plays_on HUD_REGION MIN: after a switch of the game's own the level plays on,
# not paused: its picture changes (the clock counts down) and the head-up
# display is not dimmed. The focus calls a switch brings may come late, so
# this is waited for after each switch.
plays_on() {
    local hud=$1 min=$2 before
    screenshot
    before=$LAST_SHOT
    PlaysOn() {
        screenshot
        [ "$(differing_pixels "$before" "$LAST_SHOT")" -gt 0 ] &&
            region_has_colour "$hud" "$HUD" "$min" "$LAST_SHOT"
    }
    wait_for "the level to play on after the switch, not paused" PlaysOn
}
wait_hud "the head-up display" "$HUD_RIGHT"
key_tap F11
wait_fullscreen
wait_for "the head-up display, scaled" region_has_colour 576x43+1032+36 "$HUD" 400
plays_on 576x43+1032+36 400
wait_file "$SETTINGS_FILE" '^fullscreen = yes$'
# And back: a switch of the game's own is no lost focus, so the level plays on.
key_tap F11
wait_window
wait_hud "the head-up display in the window" "$HUD_RIGHT"
plays_on "$HUD_RIGHT" 150
key_tap F11
wait_fullscreen
wait_for "the head-up display, scaled" region_has_colour 576x43+1032+36 "$HUD" 400
plays_on 576x43+1032+36 400
close_to_exit

# Started again with no flag, the game takes the choice from the file.
start_game
wait_fullscreen
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
escape_to_exit 0
expect_no_xmessage
