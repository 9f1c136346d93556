# E on the title opens the level editor on the player's own pack my-levels,
# made at once when there is none: a troll painted with the keys and saved
# with Ctrl+S is in the pack's map, and Escape comes back to the title, which
# goes on as before. The title's controls box names E among the title's keys;
# with the editor bound to F2 (bind.edit) the box names F2 in E's place and
# nothing else of it changes, E is no key of the title any more (the O after
# it still opens the options) and F2 opens the editor. Where the player's
# packs cannot be made, E says why in a notice over the title, which comes
# back after it, and nothing is made.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
export XDG_DATA_HOME=$WORK/share
PACK=$XDG_DATA_HOME/infamy/packs/my-levels
# The title's row for the editor: the last row, in the first of the title's
# two columns; its key column and the box from its top down.
EDIT_KEYS=139x20+88+450
ABOVE_EDIT_ROW=800x450+0+0

start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
screenshot title_box
key_tap e
wait_for "the editor from the title" editor_shown
grep -qx "level01.bmp 1 30" "$PACK/levels" || fail "E on the title made no pack my-levels"
[ -f "$PACK/pack.txt" ] || fail "the pack my-levels has no pack.txt"

# The cursor starts on the player's start (1, 16); three cells right of it a
# troll, painted with the keys alone, then saved.
key_tap 4
for _ in 1 2 3; do key_tap Right; done
key_tap space
key_down ctrl
key_tap s
key_up ctrl
SavedTroll() {
    "$CONVERT" "$PACK/level01.bmp" -crop 1x1+4+16 +repage -format %c histogram:info:- 2>/dev/null |
        grep -q '#00FF00'
}
wait_for "the troll in my-levels' saved map" SavedTroll
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
# E again opens the same pack, as saved.
key_tap e
wait_for "the editor from the title again" editor_shown
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
escape_to_exit 0
[ ! -s "$GAME_ERR" ] || fail "the game complained: $(cat "$GAME_ERR")"

# The editor on F2.
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'bind.edit = F2\n' >"$SETTINGS_FILE"
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_EDIT_ROW"
plain=$SHOTS/title_plain.png
expected_screen "$GAME_DATA/splash.bmp" "$plain"
screenshot title_f2
[ "$(differing_pixels "$plain" "$LAST_SHOT" "$(frame_region "$EDIT_KEYS")")" -gt 0 ] ||
    fail "the title's box does not name F2 for the editor ($LAST_SHOT)"
key_tap e
TITLE_REGION=$ABOVE_EDIT_ROW
open_options
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_EDIT_ROW"
key_tap F2
wait_for "the editor on F2" editor_shown
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_EDIT_ROW"
escape_to_exit 0

# No folder for the player's packs: their place is under a file.
rm -f "$SETTINGS_FILE"
printf 'not a folder\n' >"$WORK/share-file"
XDG_DATA_HOME=$WORK/share-file/data
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap e
StderrSaysWhy() { grep -q "cannot edit 'my-levels': cannot make '$WORK/share-file" "$GAME_ERR"; }
wait_for "the reason on standard error" StderrSaysWhy
# The notice dims the title, then the title is back as it was.
wait_for "the notice over the title" eval '! region_has_colour "$(frame_region 800x20+0+480)" 236,226,200 5000'
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
escape_to_exit 0
[ "$(cat "$WORK/share-file")" = "not a folder" ] || fail "the file in the packs' way was changed"
note "PASS"
