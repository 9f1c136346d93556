# What a store does to the settings file as it stands on disk. Lines added by
# hand while the title is up, choices at their defaults with comments and a
# repeated line stay byte for byte when M stores the mute; with the options
# screen open the file is rewritten by hand, and an effects-volume change
# adds its own line to that text. "Every binding back to the defaults" takes
# out a binding line the game refused, so the next start fires with Space
# again. A read-only file stays as it was, said on stderr and on the screen.
# A refusal at a long path shows whole under the options panel, but for the
# path's middle. With no folder for the settings at all, F11 and M hold for
# the run: the options screen opens fullscreen and shows mute on, as it does
# when the file says so.
source "$(dirname "$0")/lib.sh"

# The options screen's line under its panel, in its colour.
MESSAGE_BAND=760x44+20+484
MESSAGE_COLOUR=140,24,28
# Its third to fifth lines, where the keys' hints are otherwise.
BELOW_TWO_LINES=760x66+20+528

start_display
make_game_folder generated
mkdir -p "$(dirname "$SETTINGS_FILE")"

# Hand edits while the game runs.
printf 'scale = 1\ntimer = off   # never\nghost = on # always\nscale = 1  # dup\n' >"$SETTINGS_FILE"
start_game --nosound
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
printf 'bind.run = D  # my run key\ntimer = on\n' >>"$SETTINGS_FILE"
cp "$SETTINGS_FILE" "$WORK/by-hand"
key_tap m
wait_file "$SETTINGS_FILE" '^muted = yes$'
{
    cat "$WORK/by-hand"
    echo 'muted = yes'
} >"$WORK/expected"
cmp -s "$WORK/expected" "$SETTINGS_FILE" || fail "M did not merge its line alone: $(cat "$SETTINGS_FILE")"

open_options
printf 'music_volume = 30 # quieter\nbind.run = D\n' >"$SETTINGS_FILE"
lines=$(frame_region "$OPTIONS_PANEL")
# Fullscreen, Window scale, Wait for the retrace, then Effects volume.
for _ in 1 2 3; do tap_and_wait_change Down "$lines"; done
tap_and_wait_change Left "$lines"
wait_file "$SETTINGS_FILE" '^effects_volume = 90$'
printf 'music_volume = 30 # quieter\nbind.run = D\neffects_volume = 90\n' >"$WORK/expected"
cmp -s "$WORK/expected" "$SETTINGS_FILE" ||
    fail "the effects volume did not merge into the file as it was: $(cat "$SETTINGS_FILE")"
key_tap Escape
# The title's controls box shows D for run, bound by hand.
screen_matches "$GAME_DATA/splash.bmp" "$TITLE_ABOVE_CONTROLS"
escape_to_exit 0

# A refused binding line and every binding back to the defaults.
printf '# keys\nbind.run = Q\nbind.fire = Q\n' >"$SETTINGS_FILE"
start_game --nosound
wait_window
TITLE_REGION=$TITLE_ABOVE_CONTROLS
open_options
lines=$(frame_region "$OPTIONS_PANEL")
# Up past Back and Assists and comfort to Controls; on its page up past Back
# to every binding.
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Return "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Return "$(frame_region "$MESSAGE_BAND")"
NoBindingLine() { [ "$(cat "$SETTINGS_FILE")" = '# keys' ]; }
wait_for "the file without its binding lines" NoBindingLine
key_tap Escape
key_tap Escape
unset TITLE_REGION
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
escape_to_exit 0
start_game --keys
expect_exit 0
expect_stdout '^bind\.fire = SPACE, LEFT$'
expect_stdout '^bind\.run = RIGHT$'

# A read-only file.
printf 'scale = 1  # fixed\n' >"$SETTINGS_FILE"
chmod 444 "$SETTINGS_FILE"
start_game --nosound
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap m
ReadOnlySaid() { grep -qF "infamy: cannot store the settings in '$SETTINGS_FILE': it is read-only" "$GAME_ERR"; }
wait_for "the line saying the file is read-only" ReadOnlySaid
open_options
lines=$(frame_region "$OPTIONS_PANEL")
for _ in 1 2 3; do tap_and_wait_change Down "$lines"; done
tap_and_wait_change Left "$lines"
wait_for "the screen saying the file stays" region_has_colour "$(frame_region "$MESSAGE_BAND")" \
    "$MESSAGE_COLOUR" 200
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
escape_to_exit 0
[ "$(cat "$SETTINGS_FILE")" = 'scale = 1  # fixed' ] || fail "the read-only file changed: $(cat "$SETTINGS_FILE")"
[ "$(stat -c %a "$SETTINGS_FILE")" = 444 ] || fail "the file's mode became $(stat -c %a "$SETTINGS_FILE")"
chmod 644 "$SETTINGS_FILE"

# A refusal at a long path is the options screen's first word: it takes the
# room of the hints, five lines, where it used to be cut at two.
deep=$WORK/$(printf 'folder-%03d/' $(seq 1 30))conf
mkdir -p "$deep/infamy"
printf 'bind.accept = Esc\n' >"$deep/infamy/settings.cfg"
start_game /usr/bin/env XDG_CONFIG_HOME="$deep" "$GAME_DIR/infamy" --nosound
wait_window
open_options
wait_for "the word about the refused line below its first two lines" region_has_colour \
    "$(frame_region "$BELOW_TWO_LINES")" "$MESSAGE_COLOUR" 300
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
escape_to_exit 0
expect_stderr "^infamy: $deep/infamy/settings.cfg:1: bind.accept: no accept key"

# The options screen as it shows fullscreen and mute on from the file.
printf 'fullscreen = yes\nmuted = yes\n' >"$SETTINGS_FILE"
start_game --nosound
wait_fullscreen
open_options
screenshot from-file
from_file=$LAST_SHOT
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
escape_to_exit 0

# ShowsAsFromFile: the options screen shows the lines the file gave.
ShowsAsFromFile() {
    screenshot
    local diff
    diff=$(differing_pixels "$from_file" "$LAST_SHOT" "$(frame_region "$OPTIONS_PANEL")")
    WAIT_SEEN="$LAST_SHOT differs from $from_file in $diff pixels of the panel"
    [ "$diff" -le "$MATCH_SLACK" ]
}
# F11 and M that cannot be stored: with no HOME, and (not as root, who may
# write anywhere) in a settings folder of mode 555.
NotKeptTwice() { [ "$(grep -c 'the settings are not kept\|cannot store the settings' "$GAME_ERR")" -ge 2 ]; }
for where in no-home read-only-folder; do
    rm -f "$SETTINGS_FILE"
    if [ "$where" = no-home ]; then
        start_game /usr/bin/env -u HOME -u XDG_CONFIG_HOME "$GAME_DIR/infamy" --nosound
    else
        [ "$(id -u)" != 0 ] || continue
        chmod 555 "$(dirname "$SETTINGS_FILE")"
        start_game --nosound
    fi
    wait_window
    screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
    key_tap F11
    wait_fullscreen
    screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
    key_tap m
    wait_for "two lines saying the choices are not kept ($where)" NotKeptTwice
    open_options
    wait_for "the screen showing fullscreen and mute on ($where)" ShowsAsFromFile
    key_tap Escape
    screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
    escape_to_exit 0
    chmod 755 "$(dirname "$SETTINGS_FILE")"
done
[ ! -e "$SETTINGS_FILE" ] || fail "a settings file was written: $(cat "$SETTINGS_FILE")"
expect_no_xmessage
