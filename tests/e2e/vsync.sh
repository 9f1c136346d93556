# The wait for the library's vertical retrace, turned on at the options
# screen (the third line): the file says `vsync = on` at once, and a level
# played with it plays as ever: the head-up display shows, running and
# shooting burst a target on the screen, and Escape ends the run with
# status 0. Read from the file by the next run, it is taken without a word.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
start_game --nosound
wait_window
open_options
lines=$(frame_region "$OPTIONS_PANEL")
tap_and_wait_change Down "$lines"
tap_and_wait_change Down "$lines"
tap_and_wait_change Right "$lines"
wait_file "$SETTINGS_FILE" '^vsync = on$'
key_tap Escape
enter_level_one

key_down Right
key_down space
wait_for -t 90 "a blood burst on the screen" region_has_colour 800x520+0+60 255,0,0 1500
key_up space
key_up Right
escape_to_exit 0

start_game --nosound
wait_window
enter_level_one
escape_to_exit 0
! grep -q "vsync" "$GAME_ERR" || fail "the vsync line was refused: $(cat "$GAME_ERR")"
