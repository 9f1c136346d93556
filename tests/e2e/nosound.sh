# Silent games: --nosound and "sound = off" ask for no device at all, so
# nothing reaches ALSA (the capture stays empty) and nothing is said; with no
# sound device to be had, the game plays silently after one line on stderr
# and nothing else there (none of the ALSA library's own complaints).
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
quiet_level
title=$GAME_DATA/splash.bmp

# Through the title, whose prompt shows after a second of waiting, into the
# level and out of the game.
PlayBriefly() {
    start_game "$@"
    wait_window
    screen_matches "$title" "$ABOVE_PROMPT"
    wait_prompt "$title" 0,0,0
    key_tap Return
    TitleGone() { ! ScreenMatchesNow level "$SHOTS/splash.expected.png" "$ABOVE_PROMPT"; }
    wait_for "the level after the title" TitleGone
    key_tap space
    escape_to_exit 0
    expect_no_xmessage
}

for way in flag setting; do
    sound_capture
    if [ "$way" = flag ]; then
        rm -f "$SETTINGS_FILE"
        PlayBriefly --nosound
    else
        mkdir -p "$(dirname "$SETTINGS_FILE")"
        printf 'sound = off\n' >"$SETTINGS_FILE"
        PlayBriefly
    fi
    [ "$(captured_bytes)" = 0 ] || fail "silent by $way, the game still wrote $(captured_bytes) bytes of sound"
    [ ! -s "$GAME_ERR" ] || fail "silent by $way, the game wrote to stderr: $(cat "$GAME_ERR")"
    note "silent by $way: nothing played, nothing said"
done

rm -f "$SETTINGS_FILE"
no_sound_device
PlayBriefly
expect_stderr '^infamy: no sound device could be opened; the game plays silently$'
lines=$(grep -c . "$GAME_ERR" || true)
[ "$lines" = 1 ] || fail "with no sound device, stderr holds more than its one line: $(cat "$GAME_ERR")"
