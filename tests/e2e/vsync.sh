# With `vsync = on` in the settings, each frame of a level waits for the
# library's vertical retrace before it is shown, and the level plays as
# ever: the head-up display shows, running and shooting burst a target on
# the screen, Escape ends the run with status 0 and the line is kept.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'vsync = on\n' >"$SETTINGS_FILE"
start_game --nosound
wait_window
leave_title

wait_for "the kill count at the top left" region_has_colour 220x24+40+20 128,0,0 150
key_down Right
key_down space
wait_for -t 90 "a blood burst on the screen" region_has_colour 800x520+0+60 255,0,0 1500
key_up space
key_up Right

escape_to_exit 0
[ "$(cat "$SETTINGS_FILE")" = "vsync = on" ] || fail "the settings file changed: $(cat "$SETTINGS_FILE")"
! grep -q "vsync" "$GAME_ERR" || fail "the vsync line was refused: $(cat "$GAME_ERR")"
