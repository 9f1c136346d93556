# What the game plays, captured through ALSA's file plugin: the title music
# is heard; M silences it at once and brings it back, and the choice is kept
# in the settings file; in a level (music turned down to 0 in the settings
# file, so only effects are heard) a shot's sound comes with the key press.
source "$(dirname "$0")/lib.sh"

# Louder than silence: the music is heard.
HEARD_RMS=0.01
# Far more than a frame and the sound card's buffer: the sound is the shot's own.
SHOT_PROMPT_MS=400

start_display
make_game_folder generated
quiet_level
sound_capture

start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"

# The title music: a second of it, after the first.
wait_captured "$(sound_bytes 2)"
rms=$(sound_rms "$(sound_bytes 1)" 1)
louder_than "$rms" "$HEARD_RMS" || fail "the title music is not heard: RMS $rms"
note "title music: RMS $rms"

# M: the music stops at once (what was mixed before the press may still be
# on its way) and the choice is stored.
# PressM yes|no: M, the setting stored, then the RMS of a second of what
# follows in MUTE_RMS.
PressM() {
    key_tap m
    wait_file "$SETTINGS_FILE" "^muted = $1\$"
    local from=$(($(captured_bytes) + $(sound_bytes 0.2)))
    wait_captured $((from + $(sound_bytes 1)))
    MUTE_RMS=$(sound_rms "$from" 1)
    note "muted = $1: RMS $MUTE_RMS"
}
PressM yes
quieter_than "$MUTE_RMS" "$SOUND_SILENCE_RMS" || fail "M did not silence the music: RMS $MUTE_RMS"
PressM no
louder_than "$MUTE_RMS" "$HEARD_RMS" || fail "M again did not bring the music back: RMS $MUTE_RMS"
escape_to_exit 0

# The mute is remembered: the next run starts silent.
sound_capture
printf 'muted = yes\n' >"$SETTINGS_FILE"
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
wait_captured "$(sound_bytes 2)"
rms=$(sound_rms 0 2)
quieter_than "$rms" "$SOUND_SILENCE_RMS" || fail "a muted game played its title music: RMS $rms"
escape_to_exit 0

# A shot in a silent level: the first sound after the press is the shot's.
sound_capture
shot_sound_level
start_game
wait_window
leave_title
TitleGone() { ! ScreenMatchesNow level "$SHOTS/splash.expected.png" "$ABOVE_PROMPT"; }
wait_for "the level after the title" TitleGone
from=$(captured_bytes)
wait_captured $((from + $(sound_bytes 0.5)))
rms=$(sound_rms "$from" 0.5)
quieter_than "$rms" "$SOUND_SILENCE_RMS" || fail "the level is not silent before the shot: RMS $rms"

# Three presses; the best counts. The delay depends on this machine's load as
# much as on the game (bench/cpu.sh measures it against its 100 ms target):
# here the bound only says the sound comes with the shot, not long after.
best=
for try in 1 2 3; do
    shot_sound_delay
    if [ -z "$best" ] || [ "$SHOT_DELAY_MS" -lt "$best" ]; then
        best=$SHOT_DELAY_MS
    fi
done
[ "$best" -le "$SHOT_PROMPT_MS" ] ||
    fail "the shot's sound was written $best ms after the press at best"
escape_to_exit 0
expect_no_xmessage
[ ! -s "$GAME_ERR" ] || fail "the game wrote to stderr: $(cat "$GAME_ERR")"
