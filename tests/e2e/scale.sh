# On a 3840 x 2160 screen --scale 2 opens a 1600 x 1200 window showing the
# frame at twice its size, nearest neighbour; a scale of 4 from the settings
# file does not fit, and gets the largest 4:3 window that does.
source "$(dirname "$0")/lib.sh"

start_display 3840x2160
make_game_folder generated
quiet_level
start_game --scale 2
wait_window
[ "$WIN_W"x"$WIN_H" = 1600x1200 ] || fail "--scale 2 gave a ${WIN_W}x$WIN_H window"
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
save_screenshot scale2.png
escape_to_exit 0

mkdir -p "$(dirname "$SETTINGS_FILE")"
echo "scale = 4" >"$SETTINGS_FILE"
start_game
wait_window
[ "$WIN_W"x"$WIN_H" = 2880x2160 ] || fail "scale 4 gave a ${WIN_W}x$WIN_H window"
[ "$FRAME_PLACE" = 2880x2160+0+0 ] || fail "the frame would go to $FRAME_PLACE"
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
escape_to_exit 0
[ "$(cat "$SETTINGS_FILE")" = "scale = 4" ] || fail "the settings file changed: $(cat "$SETTINGS_FILE")"
expect_no_xmessage
