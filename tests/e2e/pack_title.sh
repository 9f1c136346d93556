# The title lists the level packs (P): the player's installed pack shows with
# its author; Enter plays it, with its own blue tiles, and its won run goes
# into the pack's own table, not the main game's.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
export XDG_DATA_HOME=$WORK/share
make_hand_pack "$XDG_DATA_HOME/infamy/packs/castle"
printf 'description = One hall, one troll.\n' >>"$XDG_DATA_HOME/infamy/packs/castle/pack.txt"

start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap p
# The heading in black, the one pack's line in red under it.
wait_for "the packs' heading" region_has_colour 800x30+0+20 0,0,0 100
wait_for "the pack's line in red" region_has_colour 800x30+0+90 255,0,0 100
wait_for "its description" region_has_colour 800x30+0+390 0,0,0 100
save_screenshot packs.png
key_tap Return
wait_for "the pack's blue floor" pack_floor_shown
key_down space
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
key_up space
closing_to_table
wait_file "$GAME_DATA/pack-state/castle/highscores"
[ ! -e "$GAME_DATA/highscores" ] || fail "the main game's table was written"
key_tap Return
expect_exit 0
expect_no_xmessage
