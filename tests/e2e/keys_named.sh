# The pause and initials screens name the keys in force. The same short game
# is played twice, with the game's own keys and with pause on Q, quit on X,
# accept on Space or Enter and the letters on W and S: each time the level is
# paused and the letters entered with the keys bound, and the help on both
# screens changes the second time (its words are held by the unit tests),
# while the rest of those screens stays the same.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
# A level nobody wins in time, skipped with Tab once the game has been won.
make_floor_map "$GAME_DATA/one.bmp"
write_levels one.bmp 99 600
mkdir -p "$(dirname "$SETTINGS_FILE")"

PAUSED_WORD=800x40+0+250
PAUSED_HELP=800x40+0+305
INITIALS_HEADING=800x30+0+30
LETTERS=800x40+0+245
INITIALS_HELP=800x90+0+445
LevelPlaying() { hud_shown "$HUD_RIGHT"; }
Paused() { region_has_colour "$PAUSED_WORD" 255,255,255 100 && ! region_has_colour "$HUD_RIGHT" "$HUD" 1 "$LAST_SHOT"; }

# PlayThrough NAME PAUSE ACCEPT UP: one game with those X keys; leaves the
# paused frame in $SHOTS/NAME-paused.png and the initials screen in
# $SHOTS/NAME-initials.png, and expects the initials BAA stored.
PlayThrough() {
    local name=$1 pause=$2 accept=$3 up=$4
    printf 'toggle ' >"$GAME_DATA/gamewon"
    rm -f "$GAME_DATA/highscores"
    start_game
    wait_window
    # With other keys the title's controls box shows them: above it, the picture.
    screen_matches "$GAME_DATA/splash.bmp" "$TITLE_ABOVE_CONTROLS"
    key_tap "$accept"
    wait_for "the level" LevelPlaying
    key_tap "$pause"
    wait_for "the paused frame" Paused
    screenshot "$name-paused"
    key_tap "$pause"
    wait_for "the level to go on" LevelPlaying
    key_down Tab
    screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
    key_up Tab
    wait_prompt "$GAME_DATA/wingame.bmp" 0,0,0
    key_tap "$accept"
    wait_for "the initials screen" region_has_colour "$INITIALS_HEADING" 0,0,0 100
    wait_for "the first candidate letter" region_has_colour "$LETTERS" 255,0,0 20
    screenshot "$name-initials"
    tap_and_wait_change "$up" "$LETTERS"     # B
    tap_and_wait_change "$accept" "$LETTERS" # B taken, A offered
    tap_and_wait_change "$accept" "$LETTERS"
    key_tap "$accept"
    wait_for "The Hall of Infamy" region_has_colour 800x30+0+20 0,0,0 100
    wait_file "$GAME_DATA/highscores"
    [ "$(cat -A "$GAME_DATA/highscores")" = 'BAA 0 $' ] ||
        fail "highscores holds '$(cat -A "$GAME_DATA/highscores")'"
    key_tap "$accept"
    expect_exit 0
    [ ! -s "$GAME_ERR" ] || fail "the game complained: $(cat "$GAME_ERR")"
}

rm -f "$SETTINGS_FILE"
PlayThrough own p Return Up
printf 'bind.pause = Q\nbind.quit = X\nbind.accept = Space, Enter\nbind.letter_up = W\nbind.letter_down = S\n' \
    >"$SETTINGS_FILE"
PlayThrough bound q space w

# The dimmed level behind the words may show the player in another frame of
# his animation: the paused frames are compared by their white words alone.
White() { count_colour "$1" 255,255,255 "$SHOTS/$2-paused.png"; }
[ "$(White "$PAUSED_WORD" own)" -eq "$(White "$PAUSED_WORD" bound)" ] ||
    fail "the word Paused changed with the keys ($SHOTS/bound-paused.png)"
[ "$(White "$PAUSED_HELP" own)" -ne "$(White "$PAUSED_HELP" bound)" ] ||
    fail "the paused frame's help is the same with other keys ($SHOTS/bound-paused.png)"
# Differing REGION SCREEN: pixels of REGION that differ between the runs.
Differing() { differing_pixels "$SHOTS/own-$2.png" "$SHOTS/bound-$2.png" "$1"; }
[ "$(Differing "$INITIALS_HELP" initials)" -gt 0 ] ||
    fail "the initials' help is the same with other keys ($SHOTS/bound-initials.png)"
[ "$(Differing 800x300+0+0 initials)" -eq 0 ] ||
    fail "the initials screen changed above its help ($SHOTS/bound-initials.png)"
expect_no_xmessage
