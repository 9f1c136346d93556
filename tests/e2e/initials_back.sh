# The initials screen and the table are drawn on the page (the title's dusk
# and gold frame round a light field). The initials screen shows the score it is for, in black above the letters,
# and Backspace takes the last accepted letter back as the candidate: B taken,
# taken back, changed to C, then two A's go into the table as "CAA".
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/one.bmp"
write_levels one.bmp 0 40 one.bmp 0 50
start_game
wait_window
leave_title
screen_matches "$GAME_DATA/win.bmp" "$ABOVE_LINES"
wait_prompt "$GAME_DATA/win.bmp" 0,0,0
key_tap Return
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
wait_prompt "$GAME_DATA/wingame.bmp" 0,0,0
key_tap Return

LETTERS=800x40+0+245
wait_for "the initials screen" region_has_colour 800x30+0+30 0,0,0 100
wait_for "the first candidate letter" region_has_colour "$LETTERS" 255,0,0 20
# On the page: the title's gold frame round the light field.
pixel_is 9 300 150,108,58 || fail "the initials are not on the page ($LAST_SHOT)"
# "Score 90" (or 89 when a clock's second passed in a level's one pass).
expect_line 150 8 "Score 90" "$GAME_DATA/page.bmp"
expect_line 550 33 "(BACKSPACE to take a letter back)" "$GAME_DATA/page.bmp"
save_screenshot initials.png
tap_and_wait_change Up "$LETTERS"        # B
tap_and_wait_change Return "$LETTERS"    # B taken: "BA"
expect_line 250 2 "BA" "$GAME_DATA/page.bmp"
tap_and_wait_change BackSpace "$LETTERS" # B the candidate again: "B"
expect_line 250 1 "B" "$GAME_DATA/page.bmp"
tap_and_wait_change Up "$LETTERS"        # C
tap_and_wait_change Return "$LETTERS"    # "CA"
tap_and_wait_change Return "$LETTERS"    # "CAA"
key_tap Return
wait_file "$GAME_DATA/highscores" '^CAA (89|90) $'
wait_for "The Hall of Infamy" region_has_colour 800x30+0+20 0,0,0 100
expect_pixel 9 300 150,108,58
save_screenshot halloffame-page.png
key_tap Return
expect_exit 0
expect_no_xmessage
