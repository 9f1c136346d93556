# P pauses a level: the frame is dimmed with "Paused" and stays still, and P
# goes on; the window losing the focus pauses it too, until P. The time
# paused is not counted: a level of 12 seconds paused for longer than that
# still plays on afterwards. Esc while paused ends the run.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/short.bmp"
write_levels short.bmp 5 12
start_game
wait_window
leave_title

# The white text on the dimmed level (white itself no longer shows there).
PAUSED_BAND=800x80+0+250
LevelPlaying() { hud_shown "$HUD_RIGHT"; }
Paused() { region_has_colour "$PAUSED_BAND" 255,255,255 100 && ! region_has_colour "$HUD_RIGHT" "$HUD" 1 "$LAST_SHOT"; }
wait_for "the level" LevelPlaying

key_tap p
wait_for "the paused frame" Paused
save_screenshot paused.png
screenshot still-1
sleep 2 # what is checked is that nothing changes in this time
screenshot still-2
[ "$(differing_pixels "$SHOTS/still-1.png" "$SHOTS/still-2.png")" -eq 0 ] ||
    fail "the paused frame changed within two seconds ($SHOTS/still-1.png, $SHOTS/still-2.png)"
sleep 5 # paused time that the level must not count
key_tap p
wait_for "the level to go on" LevelPlaying

# The focus goes to the root window: paused; it comes back: still paused.
xdotool windowfocus --sync "$(xwininfo -root | sed -n 's/.*Window id: \([0-9a-fx]*\).*/\1/p')" ||
    fail "could not move the focus to the root window"
wait_for "the pause on losing the focus" Paused
sleep 7 # more paused time: with the first, more than the level's 12 seconds
focus_game
Paused || fail "the focus coming back ended the pause ($LAST_SHOT)"
key_tap p
wait_for "the level to go on after the focus pause" LevelPlaying

key_tap p
wait_for "the paused frame again" Paused
escape_to_exit 0
expect_no_xmessage
