# Comfort: with Esc asking first, Esc in a level dims it under a question and
# another key plays on; Esc then Enter ends the run. With the title after a
# run, the title comes back instead of the end, and Esc there ends the game.
# On a picture Esc asks too: another key plays the next attempt.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
quiet_level
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'confirm_quit = on\nback_to_title = on\n' >"$SETTINGS_FILE"
start_game
wait_window
enter_level_one

# The question is white over the dimmed level, its help line reaching over
# the black left of the view, where the level has no white.
QUESTION=180x70+190+250
asked() { region_has_colour "$QUESTION" 255,255,255 40; }
key_tap Escape
wait_for "the question" asked
hud_shown && fail "the level is not dimmed under the question ($LAST_SHOT)"
game_running || fail "Esc ended the game without asking"
key_tap space
wait_hud "the level playing on"
asked && fail "the question stays up after a key that plays on ($LAST_SHOT)"

key_tap Escape
wait_for "the question again" asked
key_tap Return
TITLE_REGION=$TITLE_ABOVE_CONTROLS
screen_matches "$GAME_DATA/splash.bmp" "$TITLE_REGION"
game_running || fail "the game ended instead of going back to the title"
escape_to_exit 0

# A level of a second: its time-up picture, left by Esc, asks; Space plays on.
make_floor_map "$GAME_DATA/short.bmp"
write_levels short.bmp 5 1
start_game
wait_window
unset TITLE_REGION
leave_title
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
wait_prompt "$GAME_DATA/time.bmp" 0,0,0
key_tap Escape
# Dimmed, the picture's own white is grey: the question's white is its own.
wait_for "the question over the picture" region_has_colour 400x70+200+250 255,255,255 40
key_tap space
wait_hud "the next attempt"
game_running || fail "the game ended instead of playing on"
escape_to_exit 0
expect_no_xmessage
