# What the game plays, captured through ALSA's file plugin: the title music
# is heard; M silences it at once and brings it back, and the choice is kept
# in the settings file; in a level (music turned down to 0 in the settings
# file, so only effects are heard) a shot's sound is written out within
# 100 ms of the key press.
source "$(dirname "$0")/lib.sh"

# Quieter than any sound the game makes; louder than silence.
SILENCE_RMS=0.0005
HEARD_RMS=0.01
# How far from silence a sample must stray to be the start of a sound.
ONSET=300

start_display
make_game_folder generated
# A floor long enough for the recoil of a few shots (the player slides back
# with each, with nothing to stop him) to leave him on it.
row() { printf "%${1}s" | tr ' ' "$2"; }
make_map "$GAME_DATA/long.bmp" "$(row 64 .)" "$(row 56 .)S$(row 7 .)" "$(row 64 '#')"
write_levels long.bmp 1 600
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
quieter_than "$MUTE_RMS" "$SILENCE_RMS" || fail "M did not silence the music: RMS $MUTE_RMS"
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
quieter_than "$rms" "$SILENCE_RMS" || fail "a muted game played its title music: RMS $rms"
escape_to_exit 0

# A shot in a silent level: the first sound after the press is the shot's.
sound_capture
printf 'music_volume = 0\n' >"$SETTINGS_FILE"
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap Return
TitleGone() { ! ScreenMatchesNow level "$SHOTS/splash.expected.png" "$ABOVE_PROMPT"; }
wait_for "the level after the title" TitleGone
from=$(captured_bytes)
wait_captured $((from + $(sound_bytes 0.5)))
rms=$(sound_rms "$from" 0.5)
quieter_than "$rms" "$SILENCE_RMS" || fail "the level is not silent before the shot: RMS $rms"

# The press and the sound are timed on this machine's clock, and the test's
# own tools (xdotool starting, polling) weigh on that: the best of three
# presses counts.
ShotDelay() {
    focus_game
    local pressed pressed_ms written written_ms onset
    pressed=$(captured_bytes)
    pressed_ms=$(date +%s%3N)
    xdotool keydown space
    wait_captured $((pressed + $(sound_bytes 0.5)))
    written=$(($(captured_bytes) - pressed))
    written_ms=$(($(date +%s%3N) - pressed_ms))
    xdotool keyup space
    # The first sample pair that strays from silence (32768).
    onset=$(captured_slice "$pressed" 0.5 | od -An -v -tu2 -w4 |
        awk -v o=$ONSET '{ d = $1 - 32768; if (!seen && (d > o || d < -o)) { print NR - 1; seen = 1 } }')
    [ -n "$onset" ] || fail "no shot was heard in the half second after the press"
    # The null device takes sound as fast as the library mixes it, which is
    # not the pace of a sound card: the delay is the time the capture took to
    # reach the onset, at the pace it was written after the press.
    SHOT_DELAY_MS=$((onset * SOUND_FRAME_BYTES * written_ms / written))
    note "a shot's sound is written $SHOT_DELAY_MS ms after the press" \
        "($((onset * 1000 / SOUND_RATE)) ms into the stream; $written bytes in $written_ms ms)"
}
# Silence before the next press: the last shot has died away.
QuietFor() {
    local at
    at=$(captured_bytes)
    wait_captured $((at + $(sound_bytes "$1")))
    at=$(captured_bytes)
    at=$((at - $(sound_bytes "$1")))
    quieter_than "$(sound_rms "$at" "$1")" "$SILENCE_RMS"
}
best=
for try in 1 2 3; do
    wait_for "silence in the level" QuietFor 0.3
    ShotDelay
    [ -z "$best" ] || [ "$SHOT_DELAY_MS" -lt "$best" ] && best=$SHOT_DELAY_MS
done
[ "$best" -le 100 ] || fail "the shot's sound was written $best ms after the press at best"
escape_to_exit 0
expect_no_xmessage
[ ! -s "$GAME_ERR" ] || fail "the game wrote to stderr: $(cat "$GAME_ERR")"
