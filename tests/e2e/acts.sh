# Each act has a look of its own: the first level of every act shows its
# backdrop (no white behind the level) and its own ground tiles, and the
# three differ; the head-up display's text reads over every backdrop; each
# act plays the piece of music its acts file names, a piece of its own (the
# sound captured and matched against every piece the acts and the list
# name); a data folder without the acts file shows the levels on white with
# the list's tiles, as ever.
source "$(dirname "$0")/lib.sh"

# The sky above the figures, and the top of the ground behind the start.
SKY=800x130+0+60
GROUND_TOP=200x1+20+451
WHITE=255,255,255
# The top row of each act's middle tile (assets/tiles/tiles.txt).
ACT_GROUND=(150,206,96 232,204,140 244,248,252)
# The least contrast of the display's text with what is behind it (see
# hud_contrast): the ratio asked of text by the web's accessibility guidelines.
HUD_READABLE=4.5

# hud_reads WHAT: the display's text stands out from what is behind it.
hud_reads() {
    local contrast
    contrast=$(hud_contrast)
    note "$1: the display's text at $contrast:1 against what is behind it, at its worst"
    louder_than "$contrast" "$HUD_READABLE" ||
        fail "$1: the display's text at $contrast:1 against what is behind it ($LAST_SHOT)"
}

# act_looks ACT: on the act's first level, no white in the sky and the act's
# tile on the ground; a moment of running and firing for the screenshot.
act_looks() {
    local act=$1
    wait_hud "the first level of act $act"
    hud_reads "act $act"
    local others=() piece
    for piece in "${PIECES[@]}"; do
        [ "$piece" = "${MUSIC[act - 1]}" ] || others+=("$piece")
    done
    expect_music "act $act" "${MUSIC[act - 1]}" "${others[@]}"
    region_has_colour "$SKY" "$WHITE" 1 && fail "act $act: white behind the level ($LAST_SHOT)"
    region_has_colour "$GROUND_TOP" "${ACT_GROUND[act - 1]}" 150 ||
        fail "act $act: the ground is not the act's tile: $WAIT_SEEN"
    key_down Right
    key_down space
    wait_for -t 90 "a blood burst in act $act" region_has_colour 800x520+0+60 255,0,0 1000
    screenshot "act$act"
    save_screenshot "act$act.png"
    key_up space
    key_up Right
    cp "$LAST_SHOT" "$SHOTS/looks$act.png"
}

# skip_levels N: Tab past N levels, each win picture left with Enter.
skip_levels() {
    local i
    for ((i = 0; i < $1; i++)); do
        wait_hud "a level to skip"
        key_down Tab
        screen_matches "$GAME_DATA/win.bmp" "$ABOVE_PROMPT"
        key_up Tab
        key_tap Return
    done
}

start_display
make_game_folder generated
printf 'toggle ' >"$GAME_DATA/gamewon"
# The first level of each act, as the acts file has them.
mapfile -t FIRSTS < <(sed -nE 's/^act ([0-9]+).*/\1/p' "$GAME_DATA/acts")
[ "${#FIRSTS[@]}" -ge 1 ] || fail "the shipped data has no acts"
# Each act's music, and every piece a level may play: the acts' and the list's.
mapfile -t MUSIC < <(sed -nE 's/^music (.*)/\1/p' "$GAME_DATA/acts")
[ "${#MUSIC[@]}" -eq "${#FIRSTS[@]}" ] || fail "not every act names its music: ${MUSIC[*]}"
[ "$(printf '%s\n' "${MUSIC[@]}" | sort -u | wc -l)" -eq "${#MUSIC[@]}" ] ||
    fail "two acts play the same music: ${MUSIC[*]}"
mapfile -t PIECES < <(printf '%s\n' "${MUSIC[@]}" level.wav late_levels.wav | sort -u)
# Only the music is heard: the effects are turned down to 0.
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'effects_volume = 0\n' >"$SETTINGS_FILE"
sound_capture
start_game
wait_window
leave_title
level=1
for ((act = 1; act <= ${#FIRSTS[@]}; act++)); do
    skip_levels $((FIRSTS[act - 1] - level))
    level=${FIRSTS[act - 1]}
    act_looks $act
done
escape_to_exit 0
expect_no_xmessage

for ((a = 1; a <= ${#FIRSTS[@]}; a++)); do
    for ((b = a + 1; b <= ${#FIRSTS[@]}; b++)); do
        [ "$(differing_pixels "$SHOTS/looks$a.png" "$SHOTS/looks$b.png")" -gt 100000 ] ||
            fail "acts $a and $b look alike"
    done
done

# Without the acts file: white behind the first level, the list's tiles.
rm "$GAME_DATA/acts"
start_game
wait_window
leave_title
wait_hud "the first level, without acts"
region_has_colour "$SKY" "$WHITE" 80000 || fail "no white behind the level: $WAIT_SEEN"
region_has_colour "$GROUND_TOP" "${ACT_GROUND[0]}" 150 || fail "not the list's tiles: $WAIT_SEEN"
hud_reads "without acts"
escape_to_exit 0
expect_no_xmessage
