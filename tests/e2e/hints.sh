# The hints that teach the rules: each kind of deed, on a level of its own
# with a hints file beside the list, shows its hint on its soft band above the
# player as the feet come to its place, and the hint goes once the deed is
# done (a second shot with fire held, the feet past the place, a jump, a jump
# onto a floor, an old man shot); after a lost attempt a done hint stays gone.
# With "hints = off" (chosen on the options screen), or the game won before
# (the marker), no hint shows.
source "$(dirname "$0")/lib.sh"

# The band behind a hint's text, and where it lies in the frame.
BAND=255,246,222
hint_shown() {
    region_has_colour "$(frame_region 800x36+0+120)" "$BAND" 1500
}
hint_gone() {
    screenshot
    local n
    n=$(count_colour "$(frame_region 800x36+0+120)" "$BAND")
    WAIT_SEEN="$n pixels of the band in $LAST_SHOT"
    [ "$n" -lt 50 ]
}

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/floor.bmp"
make_map "$GAME_DATA/long.bmp" \
    "......................................................" \
    "..S..................................................." \
    "######################################################"
# An old man on a ledge three rows above the floor, in the line of fire.
make_map "$GAME_DATA/ledge.bmp" \
    "..............................." \
    "..........O...................." \
    "........#####.................." \
    "..............................." \
    "..S............................" \
    "###############################"

# play_hint MAP KILLS DEED: the level with one hint on its first columns.
play_hint() {
    write_levels "$1" "$2" 600
    printf '# the hint\n1 1 6 %s Do the deed\n' "$3" >"$GAME_DATA/hints"
    start_game
    wait_window
    leave_title
    wait_hud "the level"
    wait_for "the $3 hint" hint_shown
    save_screenshot "hint-$3.png"
}

play_hint floor.bmp 5 autofire
key_down space
wait_for "the autofire hint to go with fire held" hint_gone
key_up space
hud_shown || fail "the level ended ($LAST_SHOT)"
escape_to_exit 0

play_hint long.bmp 5 pass
key_down Right
wait_for "the pass hint to go past its place" hint_gone
key_up Right
escape_to_exit 0

play_hint floor.bmp 5 jump
key_hold Down 300
wait_for "the jump hint to go after a jump" hint_gone
escape_to_exit 0

play_hint floor.bmp 5 land
key_hold Down 300
wait_for "the land hint to go once the jump lands" hint_gone
escape_to_exit 0

play_hint ledge.bmp 5 low_kill
key_down space
wait_for "the low_kill hint to go with the old man shot" hint_gone
key_up space
escape_to_exit 0

# Done, it stays gone in the next attempt of the same run.
write_levels floor.bmp 5 4
printf '1 1 6 jump Do the deed\n' >"$GAME_DATA/hints"
start_game
wait_window
leave_title
wait_for "the jump hint" hint_shown
key_hold Down 300
wait_for "the jump hint to go" hint_gone
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
key_tap Return
wait_hud "the level again"
for i in 1 2 3 4 5; do
    hint_gone || fail "a done hint shows again in the next attempt: $WAIT_SEEN"
done
escape_to_exit 0

# Turned off on the options screen (the last line of its second page), which
# stores "hints = off", and once the game has been won: none.
start_game
wait_window
open_options
lines=$(frame_region "$OPTIONS_PANEL")
# Up past Back to Assists and comfort; on its page up past Back to Hints.
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Return "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Return "$lines"
wait_file "$SETTINGS_FILE" '^hints = off$'
screenshot options-hints
key_tap Escape
tap_and_wait_change Escape "$lines"
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
leave_title
wait_hud "the level with hints off"
for i in 1 2 3 4 5; do
    hint_gone || fail "a hint shows with hints = off: $WAIT_SEEN"
done
escape_to_exit 0
rm "$SETTINGS_FILE"
printf 'toggle ' >"$GAME_DATA/gamewon"
start_game
wait_window
leave_title
wait_hud "the level with the game won"
for i in 1 2 3 4 5; do
    hint_gone || fail "a hint shows with the game won: $WAIT_SEEN"
done
escape_to_exit 0
[ ! -s "$GAME_ERR" ] || fail "the hints file was complained of: $(cat "$GAME_ERR")"
expect_no_xmessage
