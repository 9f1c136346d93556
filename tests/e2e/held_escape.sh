# Escape that leaves a picture is not taken again by the level after it: a
# short press on the abyss picture, and a long one held through the next
# attempt, both let play go on. Held on, it does not end the next picture
# either; let go, Enter plays again and a fresh press of Escape ends the run.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
# A start high above nothing: each attempt falls for a few seconds, long
# enough for a loaded machine to see the level before the abyss picture.
rows=("..S.........." $(printf '............. %.0s' $(seq 120)))
make_map "$GAME_DATA/pit.bmp" "${rows[@]}"
write_levels pit.bmp 5 60
start_game
wait_window
leave_title

# Each attempt asks for the level's targets, and says so on standard output.
Attempts() { grep -c "Getting targets list" "$GAME_OUT" || true; }
AttemptsAtLeast() {
    WAIT_SEEN="$(Attempts) attempts so far"
    [ "$(Attempts)" -ge "$1" ]
}
# The level's head-up display, then the abyss picture with its prompt.
HUD_BOX=320x24+40+20
NextAbyssPicture() {
    wait_for "the level" region_has_colour "$HUD_BOX" 128,0,0 150
    screen_matches "$GAME_DATA/abyss.bmp" "$ABOVE_PROMPT"
    wait_prompt "$GAME_DATA/abyss.bmp" 255,0,0
}

for press in 40 80; do
    NextAbyssPicture
    before=$(Attempts)
    key_hold Escape "$press"
    wait_for "another attempt after Escape held $press ms" AttemptsAtLeast $((before + 1))
    note "a $press ms press of Escape left the picture; play went on"
done

# Held through the whole next attempt, into the picture after it.
NextAbyssPicture
before=$(Attempts)
key_down Escape
wait_for "another attempt under a held Escape" AttemptsAtLeast $((before + 1))
NextAbyssPicture
game_running || fail "Escape held from a picture ended the run"
key_up Escape
[ "$(Attempts)" -eq $((before + 1)) ] || fail "the held Escape left the picture after the next attempt too"

key_tap Return
wait_for "an attempt after Enter" AttemptsAtLeast $((before + 2))
wait_for "the level" region_has_colour "$HUD_BOX" 128,0,0 150
escape_to_exit 0
expect_no_xmessage
