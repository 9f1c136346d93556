# M shows a small speaker mark in the frame's bottom right corner for about a
# second, crossed out in red once muted and with its waves once sound is back,
# on the title and in a level alike; then the frame is as it was.
source "$(dirname "$0")/lib.sh"

MARK=800x40+732+550
INK=40,30,20
mark_shown() { region_has_colour "$(frame_region "$MARK")" "$INK" 60; }
mark_gone() {
    screenshot
    local n
    n=$(count_colour "$(frame_region "$MARK")" "$INK")
    WAIT_SEEN="$n pixels of the mark's ink in $LAST_SHOT"
    [ "$n" -lt 10 ]
}

start_display
make_game_folder generated
quiet_level
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap m
wait_for "the speaker mark on the title" mark_shown
region_has_colour "$(frame_region "$MARK")" 200,0,0 20 "$LAST_SHOT" ||
    fail "the mark is not crossed out in red once muted ($LAST_SHOT)"
save_screenshot speaker-muted.png
wait_for "the mark to go" mark_gone
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
wait_file "$SETTINGS_FILE" '^muted = yes$'

leave_title
wait_hud "the level"
key_tap m
wait_for "the speaker mark in the level" mark_shown
region_has_colour "$(frame_region "$MARK")" 200,0,0 20 "$LAST_SHOT" &&
    fail "the mark is crossed out with the sound back on ($LAST_SHOT)"
wait_for "the mark to go in the level" mark_gone
hud_shown || fail "the level ended ($LAST_SHOT)"
escape_to_exit 0
expect_no_xmessage
