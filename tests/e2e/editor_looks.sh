# The editor shows a level as it plays: in a pack with an acts file, on its
# act's backdrop (the sky behind the map and grid, where a pack without one
# shows white), and test-play plays it there too. F2 names the level: the name typed shows in the panel, Ctrl+S
# writes it to the pack's names file, and the game's picture after an
# attempt at the pack's level calls it by that name.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
PACK=$WORK/looks
mkdir -p "$PACK"
cp "$GAME_DATA"/left.bmp "$GAME_DATA"/middle.bmp "$GAME_DATA"/right.bmp \
    "$GAME_DATA"/meadow_sky.bmp "$GAME_DATA"/meadow_far.bmp "$PACK/"
printf 'name = Looks\n' >"$PACK/pack.txt"
# A troll to kill, never shot: the time runs out.
make_map "$PACK/floor.bmp" \
    "................" \
    "..S.........T..." \
    "################"
printf 'left.bmp middle.bmp right.bmp\n1\nfloor.bmp 1 3\n' >"$PACK/levels"
printf 'act 1\nsky meadow_sky.bmp\nlayer meadow_far.bmp 12\n' >"$PACK/acts"
# The sky's top row, which the map's top left shows above the level.
SKY=$("$CONVERT" "$PACK/meadow_sky.bmp" -crop 1x1+0+0 +repage -depth 8 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
MAP_TOP=400x40+60+8

start_game --edit "$PACK"
wait_window
wait_for "the editor's panel" editor_shown
region_has_colour "$(frame_region "$MAP_TOP")" "$SKY" 4000 ||
    fail "the map is not drawn on the act's sky $SKY ($LAST_SHOT)"
region_has_colour "$(frame_region "$MAP_TOP")" 255,255,255 100 "$LAST_SHOT" &&
    fail "white behind the map of a level with a backdrop ($LAST_SHOT)"
save_screenshot editor-backdrop.png

# Test-play shows the level on the same sky, above the head-up display.
key_tap t
wait_hud "the test-played level"
region_has_colour "$(frame_region 800x18+0+0)" "$SKY" 5000 ||
    fail "test-play does not show the level on its act's sky ($LAST_SHOT)"
key_tap Escape
wait_for "the editor again after test-play" editor_shown

# The name, typed in the panel.
NAME_LINE=280x20+520+40
panel=$(frame_region "$NAME_LINE")
tap_and_wait_change F2 "$panel"
for k in s t a n d space s t i l l; do key_tap "$k"; done
tap_and_wait_change Return "$panel"
screenshot editor_named
save_screenshot editor-name.png
key_down ctrl
key_tap s
key_up ctrl
wait_file "$PACK/names" '^1 stand still$'
key_tap Escape
expect_exit 0

# Without the acts file, white as ever.
mv "$PACK/acts" "$WORK/acts.aside"
start_game --edit "$PACK"
wait_window
wait_for "the editor's panel" editor_shown
region_has_colour "$(frame_region "$MAP_TOP")" 255,255,255 4000 "$LAST_SHOT" ||
    fail "no white behind the map of a level without a backdrop ($LAST_SHOT)"
key_tap Escape
expect_exit 0

# The pack played: the time runs out, and the picture names the level.
start_game --pack "$PACK"
wait_window
leave_title
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
expect_line 492 20 "Level 1: stand still" "$GAME_DATA/time.bmp"
save_screenshot editor-name-played.png
escape_to_exit 0
[ ! -s "$GAME_ERR" ] || fail "the game complained: $(cat "$GAME_ERR")"
note "PASS"
