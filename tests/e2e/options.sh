# The options screen, reached from the title with O: the music turned down
# step by step is heard quieter and stored at once; Enter on fire and a press
# of F binds F to fire; Esc goes back a page and then to the title, where
# Return starts level 1, in which F fires. The settings file keeps the
# player's comments around the new lines. A line added to the file by hand
# while the title is up is read when the screen opens again: it is kept when
# the screen next writes the file, and it plays.
source "$(dirname "$0")/lib.sh"

# Seven steps of ten: from 100 to 30.
MUSIC_STEPS=7
# The music at 30 of 100 is well under two thirds as loud as at 100.
QUIETER=0.66

start_display
make_game_folder generated
sound_capture
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf '# my settings, by hand\nscale = 1\n# keep this line\n' >"$SETTINGS_FILE"

start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"

# The title music as it plays at full volume: a second of it.
wait_captured "$(sound_bytes 2)"
from=$(captured_bytes)
wait_captured $((from + $(sound_bytes 1)))
loud=$(sound_rms "$from" 1)

open_options
lines=$(frame_region "$OPTIONS_PANEL")

# Down to the music's line, then a step down at a time, each seen on screen.
for _ in 1 2 3 4; do tap_and_wait_change Down "$lines"; done
for _ in $(seq "$MUSIC_STEPS"); do tap_and_wait_change Left "$lines"; done
wait_file "$SETTINGS_FILE" '^music_volume = 30$'
save_screenshot options.png
from=$(($(captured_bytes) + $(sound_bytes 0.2)))
wait_captured $((from + $(sound_bytes 1)))
quiet=$(sound_rms "$from" 1)
note "title music: RMS $loud at 100, $quiet at 30"
quieter_than "$quiet" "$(awk -v l="$loud" -v q="$QUIETER" 'BEGIN { print l * q }')" ||
    fail "the music turned down to 30 is not quieter: RMS $loud before, $quiet after"

# Controls (below the timer, the ghost and the quick count), then fire (the
# third action), Enter, and F.
for _ in 1 2 3 4 5 6; do tap_and_wait_change Down "$lines"; done
tap_and_wait_change Return "$lines"
tap_and_wait_change Down "$lines"
tap_and_wait_change Down "$lines"
tap_and_wait_change Return "$lines"
key_tap f
wait_file "$SETTINGS_FILE" '^bind\.fire = SPACE, LEFT, F$'
screenshot bound
save_screenshot options-controls.png

# Esc: the first page; Esc again: the title, whose controls box now shows F
# for fire too.
tap_and_wait_change Escape "$lines"
key_tap Escape
TITLE_REGION=$TITLE_ABOVE_CONTROLS
screen_matches "$GAME_DATA/splash.bmp" "$TITLE_REGION"

# A line written by hand meanwhile; the screen opened again and the timer
# turned on (up past Back, Assists and comfort, Controls, the quick count and
# the ghost) writes the file: the hand's line stays.
printf 'bind.run = D\n' >>"$SETTINGS_FILE"
open_options
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Return "$lines"
wait_file "$SETTINGS_FILE" '^timer = on$'
grep -qx 'bind.run = D' "$SETTINGS_FILE" || fail "the line written by hand is gone: $(cat "$SETTINGS_FILE")"
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$TITLE_REGION"

enter_level_one

fire_with f
# D, bound by hand, runs.
run_with d

escape_to_exit 0
for line in '# my settings, by hand' 'scale = 1' '# keep this line' 'music_volume = 30' \
    'bind.fire = SPACE, LEFT, F' 'bind.run = D' 'timer = on'; do
    grep -qxF "$line" "$SETTINGS_FILE" || fail "the settings file lacks '$line': $(cat "$SETTINGS_FILE")"
done
[ "$(head -1 "$SETTINGS_FILE")" = '# my settings, by hand' ] ||
    fail "the player's first line is no longer first: $(cat "$SETTINGS_FILE")"
expect_no_xmessage
