# The title picture, whatever the directory the game is started from and
# even through a symlink to it. Enter leaves it for the first level; Escape
# leaves it too, and pressed again ends the game with status 0.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder
title=$GAME_DATA/splash.bmp
quiet_level

# Through a symlink elsewhere: the data is found beside the real binary.
mkdir -p "$WORK/links"
ln -s "$GAME_DIR/infamy" "$WORK/links/infamy"
start_game "$WORK/links/infamy"
wait_window
[ "$WIN_W" = 800 ] && [ "$WIN_H" = 600 ] || fail "window is ${WIN_W}x$WIN_H, not 800x600"
screen_matches "$title" "$ABOVE_PROMPT"
wait_prompt "$title" 0,0,0
screenshot title
save_screenshot title.png

TitleGone() { ! ScreenMatchesNow after-enter "$SHOTS/splash.expected.png" "$ABOVE_PROMPT"; }
key_tap Return
wait_for "the title to go after Enter" TitleGone
escape_to_exit 0
expect_no_xmessage

# Straight from its own path, left with Escape.
start_game
wait_window
screen_matches "$title" "$ABOVE_PROMPT"
escape_to_exit 0
expect_no_xmessage
