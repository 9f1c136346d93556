# Presses as short as a key can be (xdotool's press and release with no time
# between, far shorter than the game's 10 ms between looks at the keys):
# each counts, once. Esc on the title ends the game, three starts out of
# three; Enter leaves the title; P pauses a level and goes on; M mutes (the
# settings keep it); F11 goes fullscreen and back; Down moves the options
# screen's cursor; Esc in a level ends the game.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
quiet_level

# tap KEY: one press and release, back to back, into the game's window.
tap() {
    if [ "$GAME_FULLSCREEN" = 0 ]; then
        focus_game
    fi
    xdotool key --delay 0 "$1"
}
PAUSED_BAND=800x80+0+250
LevelPlaying() { hud_shown "$HUD_RIGHT"; }
Paused() { region_has_colour "$PAUSED_BAND" 255,255,255 100 && ! hud_shown "$HUD_RIGHT"; }
ScreenChangedFrom() {
    screenshot
    [ "$(differing_pixels "$1" "$LAST_SHOT" "$2")" -gt 0 ]
}

for start in 1 2 3; do
    note "Esc on the title, start $start"
    start_game
    wait_window
    screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
    tap Escape
    expect_exit 0
done

note "M, F11 and Enter on the title, P and Esc in a level"
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
tap m
wait_file "$SETTINGS_FILE" '^muted = yes$'
tap F11
wait_fullscreen
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
tap F11
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
tap Return
wait_for "the level" LevelPlaying
tap p
wait_for "the paused frame" Paused
tap p
wait_for "the level to go on" LevelPlaying
tap Escape
expect_exit 0

note "Down on the options screen"
start_game
wait_window
open_options
lines=$(frame_region "$OPTIONS_PANEL")
screenshot options-first
tap Down
wait_for "the cursor to move" ScreenChangedFrom "$SHOTS/options-first.png" "$lines"
close_to_exit
expect_no_xmessage
