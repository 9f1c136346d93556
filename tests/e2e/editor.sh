# The level editor from nothing: infamy --edit makes a new pack among the
# player's packs; the mouse paints a troll (left button) and takes a wall of
# the floor away (right button) and the findings beside the map change;
# Ctrl+Z takes the erasure back; Ctrl+S saves; T test-plays the level in the
# game's own loop and Escape comes back to the editor as it was; F1
# shows the keys; Escape with unsaved work asks, Escape stays, and N leaves.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
export XDG_DATA_HOME=$WORK/share
PACK=$XDG_DATA_HOME/infamy/packs/mine
# The findings' colours: an error, a warning.
ERROR_INK=200,0,0

start_game --edit mine
wait_window
wait_for "the editor's panel" editor_shown
screenshot editor_new
save_screenshot editor-new.png
grep -qx "level01.bmp 1 30" "$PACK/levels" || fail "the new pack's list: $(cat "$PACK/levels")"
[ -f "$PACK/pack.txt" ] && [ -f "$PACK/middle.bmp" ] || fail "the new pack lacks its own files"
# A new level has no target for its one kill: an error beside the map.
region_has_colour "$(frame_region 280x300+516+200)" "$ERROR_INK" 20 ||
    fail "no error among the findings of a level without targets ($LAST_SHOT)"

# The new level's floor is its bottom row (17), shown from 32 px down: row
# 16 stands on it at y 480-511 of the frame.
key_tap 4
press_at 304 496 1
wait_for "no error left beside the map" eval '! region_has_colour "$(frame_region 280x300+516+200)" "$ERROR_INK" 20'
screenshot editor_troll
save_screenshot editor-troll.png
press_at 336 528 3
key_down ctrl
key_tap z
key_up ctrl
key_down ctrl
key_tap s
key_up ctrl
SavedTroll() {
    "$CONVERT" "$PACK/level01.bmp" -format %c histogram:info:- 2>/dev/null | grep -q '#00FF00'
}
wait_for "the troll in the saved map" SavedTroll
# The erasure was undone before the save: the floor is whole.
floor=$("$CONVERT" "$PACK/level01.bmp" -crop 120x1+0+17 +repage -format %c histogram:info:- |
    grep -c '#000000') || true
[ "$floor" = 1 ] || fail "the saved floor is not whole (undo did not take the erasure back)"

# Test-play: the level as the game plays it, then back.
key_tap t
wait_hud "the test-played level's head-up display"
screenshot editor_testplay
save_screenshot editor-testplay.png
key_tap Escape
wait_for "the editor again after test-play" editor_shown

key_tap F1
# The keys and the question are shown white on blue over the editor.
HelpShown() { region_has_colour "$(frame_region 700x40+20+270)" 0,0,255 10000; }
wait_for "the editor's keys" HelpShown
screenshot editor_help
save_screenshot editor-help.png
key_tap F1

# Unsaved work is asked about before it is lost.
key_tap 1
press_at 400 400 1
key_tap Escape
wait_for "the question about unsaved work" HelpShown
key_tap Escape
wait_for "the editor again" eval '! HelpShown'
game_running || fail "Escape at the question left the editor"
key_tap Escape
wait_for "the question about unsaved work" HelpShown
key_tap n
expect_exit 0
"$CONVERT" "$PACK/level01.bmp" -crop 1x1+12+12 +repage -format %c histogram:info:- |
    grep -q '#FFFFFF' || fail "the wall left unsaved was saved"
note "PASS"
