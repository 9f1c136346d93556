# Keys bound in the settings file: with run on D and fire on F, --keys lists
# them (the other actions keep the game's keys), and in the first seconds of
# level 1 D runs, scrolling the ground, and F fires shots.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf '# my keys\nbind.fire = F\nbind.run = D\n' >"$SETTINGS_FILE"

keys=$("$GAME_DIR/infamy" --keys 2>"$WORK/keys.stderr") || fail "--keys exited with $?"
[ ! -s "$WORK/keys.stderr" ] || fail "--keys complained: $(cat "$WORK/keys.stderr")"
for line in "bind.run = D" "bind.fire = F" "bind.crouch = UP, DOWN, LCONTROL" "bind.quit = ESC"; do
    grep -qxF "$line" <<<"$keys" || fail "--keys does not list '$line': $keys"
done

start_game
wait_window
leave_title
HUD=128,0,0
wait_for "the first level" region_has_colour 320x24+40+20 "$HUD" 150

# The ground under the player stays put until the view follows him.
GROUND=800x40+0+468
screenshot standing
standing=$LAST_SHOT
GroundMoved() {
    screenshot
    local n
    n=$(differing_pixels "$standing" "$LAST_SHOT" "$GROUND")
    WAIT_SEEN="$n pixels of the ground changed in $LAST_SHOT"
    [ "$n" -gt 500 ]
}
key_down d
wait_for "the ground to scroll while D is held" GroundMoved
key_up d

# Shots are pure red lines that leave the gun about 200 pixels down.
SHOTS_BAND=350x120+440+140
screenshot before-fire
red=$(count_colour "$SHOTS_BAND" 255,0,0)
key_down f
wait_for "a shot while F is held" region_has_colour "$SHOTS_BAND" 255,0,0 $((red + 30))
screenshot firing
key_up f

escape_to_exit 0
expect_no_xmessage
[ ! -s "$GAME_ERR" ] || fail "the game complained: $(cat "$GAME_ERR")"
