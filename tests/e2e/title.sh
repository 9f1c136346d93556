# The title picture, whatever the directory the game is started from and
# even through a symlink to it, exactly as generated when no settings file
# binds other keys. Enter leaves it for the first level; Escape on it ends the
# game with status 0 without playing a level. With keys bound elsewhere its
# controls box shows the keys in force, and only there does it differ.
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

# Straight from its own path, left with one press of Escape: no level.
start_game
wait_window
screen_matches "$title" "$ABOVE_PROMPT"
key_tap Escape
expect_exit 0
! grep -q "Getting targets list" "$GAME_OUT" || fail "Escape on the title played a level"
expect_no_xmessage

# Keys bound elsewhere: the box paints them over the picture. Outside the key
# column of the rows that changed (run, fire, mute) the title is the picture.
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'bind.run = D\nbind.fire = F, LSHIFT\nbind.mute = N\n' >"$SETTINGS_FILE"
start_game
wait_window
screen_matches "$title" "$TITLE_ABOVE_CONTROLS"
ScreenMatchesNow rebound "$SHOTS/splash.expected.png" "$(frame_region 800x315+0+230)" &&
    fail "the controls box shows the game's own keys ($LAST_SHOT)"
# The rows of the box: 20 pixels apart from y = 230; keys end at x = 386.
KEY_COLUMN_W=300
for row in 0 2 4; do
    region="${KEY_COLUMN_W}x20+87+$((230 + row * 20))"
    [ "$(differing_pixels "$LAST_SHOT" "$SHOTS/splash.expected.png" "$region")" -gt 20 ] ||
        fail "row $row of the box does not show the bound key ($LAST_SHOT)"
done
for row in 1 3 5 6 7; do
    region="${KEY_COLUMN_W}x20+87+$((230 + row * 20))"
    [ "$(differing_pixels "$LAST_SHOT" "$SHOTS/splash.expected.png" "$region")" -eq 0 ] ||
        fail "row $row of the box changed, though its keys did not ($LAST_SHOT)"
done
# What the keys do, beside them, is the picture's own.
[ "$(differing_pixels "$LAST_SHOT" "$SHOTS/splash.expected.png" 400x230+387+230)" -eq 0 ] ||
    fail "the controls box changed beside the keys ($LAST_SHOT)"
save_screenshot title-rebound.png
key_tap Escape
expect_exit 0
expect_no_xmessage
