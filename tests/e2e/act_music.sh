# Each act plays its own music: with an acts file that gives three acts of
# one level each a piece of their own, what is heard in each level is that
# act's piece (the captured sound matched against the data folder's music),
# in an order the list's own rule would never play them; without the acts
# file the levels play the list's music as ever: the first four levels one
# piece, the levels after them another.
source "$(dirname "$0")/lib.sh"

PIECES=(level.wav late_levels.wav peaks.wav)

# expect_piece WHAT PIECE: what plays in WHAT is PIECE and no other of PIECES.
expect_piece() {
    local others=() p
    for p in "${PIECES[@]}"; do
        [ "$p" = "$2" ] || others+=("$p")
    done
    expect_music "$1" "$2" "${others[@]}"
}

# next_level WHAT: Tab skips the level playing, Enter leaves the win picture,
# and WHAT shows.
next_level() {
    key_down Tab
    screen_matches "$GAME_DATA/win.bmp" "$ABOVE_PROMPT"
    key_up Tab
    key_tap Return
    wait_hud "$1"
}

start_display
make_game_folder generated
printf 'toggle ' >"$GAME_DATA/gamewon"
# Only the music is heard: the effects are turned down to 0.
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'effects_volume = 0\n' >"$SETTINGS_FILE"
make_floor_map "$GAME_DATA/floor.bmp"
write_levels floor.bmp 5 90 floor.bmp 5 90 floor.bmp 5 90 floor.bmp 5 90 floor.bmp 5 90
cat >"$GAME_DATA/acts" <<'EOF'
act 1
music peaks.wav
act 2
music late_levels.wav
act 3
music level.wav
EOF

sound_capture
start_game
wait_window
leave_title
wait_hud "the first act's level"
expect_piece "the first act" peaks.wav
next_level "the second act's level"
expect_piece "the second act" late_levels.wav
next_level "the third act's level"
expect_piece "the third act" level.wav
escape_to_exit 0

# Without the acts file: the first level's music, and the later levels' from
# the fifth on.
rm "$GAME_DATA/acts"
sound_capture
start_game
wait_window
leave_title
wait_hud "the first level, without acts"
expect_piece "the first level without acts" level.wav
for level in 2 3 4 5; do
    next_level "level $level, without acts"
done
expect_piece "the fifth level without acts" late_levels.wav
escape_to_exit 0
expect_no_xmessage
[ ! -s "$GAME_ERR" ] || fail "the game wrote to stderr: $(cat "$GAME_ERR")"
