# Comfort, chosen in the settings file: with the blood off a kill bursts into
# a white puff with a grey rim, not into red drops, and the head-up display
# drawn twice its size reaches down past where it ends at its own size.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
# A long floor behind the player, whose shots' recoil pushes it back, and a
# ledge of its own for the troll close in front, at whose ends it turns, so
# that however late a loaded machine's shots come it is hit before the recoil
# takes the player out of their reach; two kills needed and one troll, so the
# level goes on after the kill.
make_map "$GAME_DATA/troll.bmp" \
    "..............................." \
    "..............S...T............" \
    "..............................." \
    "################.####.........."
write_levels troll.bmp 2 90
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'blood = off\nhud_scale = 2\n' >"$SETTINGS_FILE"
start_game
wait_window
leave_title
# The larger display's lower rows lie below the whole of the display at its
# own size.
wait_hud "the head-up display twice its size" 800x20+0+46
screenshot hud
save_screenshot hud-large.png
VIEW=800x420+0+80
RIM=160,160,160
screenshot before-kill
rim_before=$(count_colour "$VIEW" "$RIM")
# A shot at each look, until the troll is hit.
ShotAndPuff() {
    key_tap space
    region_has_colour "$VIEW" "$RIM" $((rim_before + 40))
}
wait_for "the white puff of the kill" ShotAndPuff
screenshot puff
save_screenshot blood-off.png
escape_to_exit 0
expect_no_xmessage
