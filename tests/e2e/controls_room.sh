# The title's controls box and the options' Controls page hold every binding,
# however long the names of its keys: with long names bound to the title's
# rows, nothing of the title outside the box's inner rectangle changes, nor
# what the rows of play do; the Controls page shows as many lines as its
# panel holds and scrolls to keep the cursor in view, round to Back at its
# foot with a mark that more lies above; a line whose keys are too many for it
# shows them whole under the panel while the cursor is on it.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
mkdir -p "$(dirname "$SETTINGS_FILE")"
cat >"$SETTINGS_FILE" <<'SETTINGS'
bind.crouch = BACKSPACE, ENTER PAD, BACKSLASH, CAPSLOCK
pad.crouch = 10, 11, 12, 13
bind.statistics = RSHIFT, RCONTROL
bind.edit = LSHIFT, SCRLOCK
bind.practice = INSERT, NUMLOCK
SETTINGS
# The box's inner rectangle is x 80-719, y 226-469; the words of the rows of
# play start at x 410.
BOX_ABOVE=800x226+0+0
BOX_BELOW=800x75+0+470
BOX_LEFT=80x244+0+226
BOX_RIGHT=80x244+720+226
PLAY_WORDS=300x160+410+230
# Under the options' panel: the word about the last change, in its ink.
OPTIONS_WORD=760x40+20+484
WORD_INK=140,24,28
# The mark that more lines lie above, at the panel's right edge by the first
# line, and the cursor's bar on the last line the panel shows.
MORE_ABOVE=16x16+744+114
GOLD=236,190,96
LAST_LINE_BAR=700x16+48+444
BAR=88,52,36

start_game
wait_window
for region in "$BOX_ABOVE" "$BOX_BELOW" "$BOX_LEFT" "$BOX_RIGHT" "$PLAY_WORDS"; do
    screen_matches "$GAME_DATA/splash.bmp" "$region"
done
screenshot title_long_keys
save_screenshot title-long-keys.png

TITLE_REGION=$BOX_ABOVE
open_options
lines=$(frame_region "$OPTIONS_PANEL")
for _ in $(seq 10); do tap_and_wait_change Down "$lines"; done
tap_and_wait_change Return "$lines"
region_has_colour "$(frame_region "$OPTIONS_WORD")" "$WORD_INK" 1 &&
    fail "a word under the panel on the first line ($LAST_SHOT)"
# Crouch, whose four keys and four buttons do not fit its line.
tap_and_wait_change Down "$lines"
region_has_colour "$(frame_region "$OPTIONS_WORD")" "$WORD_INK" 50 ||
    fail "crouch's keys are not told whole under the panel ($LAST_SHOT)"
screenshot controls_cut
save_screenshot options-controls-cut.png
# Up twice: round to Back, the page's last line, at the panel's foot.
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
screenshot controls_end
region_has_colour "$(frame_region "$MORE_ABOVE")" "$GOLD" 20 "$LAST_SHOT" ||
    fail "no mark that more lines lie above ($LAST_SHOT)"
region_has_colour "$(frame_region "$LAST_LINE_BAR")" "$BAR" 2000 "$LAST_SHOT" ||
    fail "Back is not on the panel's last line ($LAST_SHOT)"
save_screenshot options-controls-end.png
key_tap Escape
tap_and_wait_change Escape "$lines"
screen_matches "$GAME_DATA/splash.bmp" "$BOX_ABOVE"
escape_to_exit 0
[ ! -s "$GAME_ERR" ] || fail "the game complained: $(cat "$GAME_ERR")"
note "PASS"
