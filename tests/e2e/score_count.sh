# A won level's bonus counts up at 30 points a second on the win picture,
# however large: 700 seconds left take 23 s to count, and the prompt shows a
# second later. With `quick_count = on` a bonus over 300 counts within 10 s.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/one.bmp"
make_floor_map "$GAME_DATA/two.bmp"
# Won at once, with (nearly) all of its 700 seconds left.
write_levels one.bmp 0 700 two.bmp 1 90
SCORE_BAND=800x40+0+495

# counted_in: wins the first level and sets $COUNT_S to the seconds from
# the first score line to the prompt, which shows a second after the count.
counted_in() {
    start_game
    wait_window
    leave_title
    screen_matches "$GAME_DATA/win.bmp" 800x490+0+0
    wait_for "the score line" region_has_colour "$SCORE_BAND" 0,0,0 100
    local began
    began=$(now_ms)
    WAIT_LIMIT=90 wait_prompt "$GAME_DATA/win.bmp" 0,0,0
    COUNT_S=$((($(now_ms) - began) / 1000))
    note "counted and prompted in $COUNT_S s"
    escape_to_exit 0
}

counted_in
# About 1,400 ticks of counting and the prompt's second, 24 s, less what a
# slow screenshot took to see the first score line; counted within 10 s it
# would be 11.
[ "$COUNT_S" -ge 18 ] || fail "700 points counted in $COUNT_S s, not at 30 points a second"

mkdir -p "$(dirname "$SETTINGS_FILE")"
echo "quick_count = on" >"$SETTINGS_FILE"
counted_in
# At most 600 ticks and the prompt's second, with room for a slow screenshot.
[ "$COUNT_S" -le 17 ] || fail "the quick count took $COUNT_S s"
expect_no_xmessage
