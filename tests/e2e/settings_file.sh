# The settings file as a player leaves it: CR line ends, a byte-order mark,
# comments, lines the game refuses (one with an escape sequence in it) and a
# private mode. Mute is bound to N, and a line giving M to fire is refused:
# M then mutes nothing, N does, and storing a choice adds only its own
# line, keeping every other byte, the CR ends and the mode. The complaints show
# the escape byte escaped. With no HOME and no XDG_CONFIG_HOME, F11 says the
# choice is not kept, never "in ''"; with a file in the place of the settings
# folder, so does the mute key.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
mkdir -p "$(dirname "$SETTINGS_FILE")"
ESC=$'\033'
printf '\357\273\277# my settings\rbind.fire = M\rbind.mute = N   # mute on N\rbind.fire = F%s[2J  # wipes the terminal\rcolour = blue\rscale = 1\r' \
    "$ESC" >"$SETTINGS_FILE"
chmod 600 "$SETTINGS_FILE"
cp "$SETTINGS_FILE" "$WORK/settings.before"

start_game --nosound
wait_window
# The title's controls box shows mute on N.
screen_matches "$GAME_DATA/splash.bmp" "$TITLE_ABOVE_CONTROLS"

# M is bound to nothing now. F11 stores the settings after M is let go: the
# stored file must say nothing of a mute.
key_hold m 400
key_tap F11
wait_fullscreen
# CR line ends make one long line for grep: look at the lines one by one.
Stored() { tr '\r' '\n' <"$SETTINGS_FILE" | grep -qxF -- "$1"; }
wait_for "fullscreen = yes stored" Stored "fullscreen = yes"
! Stored "muted = yes" || fail "M muted the game, though mute is bound to N"
key_tap n
wait_for "muted = yes stored after N" Stored "muted = yes"

{
    cat "$WORK/settings.before"
    printf 'fullscreen = yes\rmuted = yes\r'
} >"$WORK/settings.expected"
cmp -s "$WORK/settings.expected" "$SETTINGS_FILE" ||
    fail "the stored file is not the player's lines and the new ones: $(od -c "$SETTINGS_FILE" | head -20)"
[ "$(stat -c %a "$SETTINGS_FILE")" = 600 ] ||
    fail "the file's mode became $(stat -c %a "$SETTINGS_FILE")"
escape_to_exit 0

expect_stderr "^infamy: $SETTINGS_FILE:2: bind.fire: M is mute's only key"
expect_stderr "^infamy: $SETTINGS_FILE:4: bind.fire: no key 'F\\\\x1b\[2J'"
! grep -q "$ESC" "$GAME_ERR" || fail "an escape byte of the file reached stderr raw"
! grep -q $'\r' "$GAME_ERR" || fail "a CR of the file reached stderr raw"
# The byte-order mark and the comments are no mistakes.
[ "$(grep -c "^infamy: $SETTINGS_FILE:" "$GAME_ERR")" = 3 ] ||
    fail "expected complaints about lines 2, 4 and 5 only: $(cat "$GAME_ERR")"
expect_stderr "^infamy: $SETTINGS_FILE:5: unknown setting 'colour'"

# No folder for the settings at all.
start_game /usr/bin/env -u HOME -u XDG_CONFIG_HOME "$GAME_DIR/infamy" --nosound
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap F11
NotKeptSaid() { grep -q 'the settings are not kept' "$GAME_ERR"; }
wait_for "the line saying the settings are not kept" NotKeptSaid
wait_fullscreen
escape_to_exit 0
! grep -qF "''" "$GAME_ERR" || fail "a message names an empty file: $(cat "$GAME_ERR")"
expect_stderr "^infamy: neither XDG_CONFIG_HOME nor HOME is an absolute folder: the settings are not kept$"
expect_no_xmessage

# A file in the place of the settings folder: the mute key, like F11, says
# the choice is not kept, naming the file (it used to say nothing).
rm -r "$(dirname "$SETTINGS_FILE")"
: >"$(dirname "$SETTINGS_FILE")"
start_game --nosound
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap m
MuteNotKeptSaid() { grep -qF "infamy: cannot store the settings in '$SETTINGS_FILE'" "$GAME_ERR"; }
wait_for "the line saying the mute is not kept" MuteNotKeptSaid
escape_to_exit 0
