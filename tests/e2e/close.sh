# The window's close button ends the game with status 0 on every kind of
# screen: the title, a level, a paused level, the initials (which then store
# nothing) and The Hall of Infamy (stored before it is shown, so it stays).
source "$(dirname "$0")/lib.sh"

start_display

note "at the title"
make_game_folder generated
quiet_level
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
close_to_exit

note "in a level"
start_game
wait_window
leave_title
wait_hud "the head-up display" "$HUD_RIGHT"
close_to_exit

note "paused"
start_game
wait_window
leave_title
wait_hud "the head-up display" "$HUD_RIGHT"
key_tap p
wait_for "the paused frame" region_has_colour 800x80+0+250 255,255,255 100
close_to_exit

# A single level that needs no kills: Enter held from the title on passes it;
# the closing picture waits for a press of its own.
make_floor_map "$GAME_DATA/one.bmp"
write_levels one.bmp 0 90
WinToInitials() {
    start_game
    wait_window
    screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
    key_down Return
    screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
    key_up Return
    key_tap Return
    wait_for "the initials screen" region_has_colour 800x40+0+245 255,0,0 20
}

note "entering the initials"
WinToInitials
key_tap Up
key_tap Return
close_to_exit
[ ! -e "$GAME_DATA/highscores" ] || fail "initials left half-way stored a table: $(cat "$GAME_DATA/highscores")"

note "on the table"
WinToInitials
for letter in 1 2 3; do
    key_tap Return
done
wait_for "the new row in red" region_has_colour 800x30+0+100 255,0,0 100
close_to_exit
[[ $(cat "$GAME_DATA/highscores") =~ ^AAA\ (90|89)\ $ ]] ||
    fail "the table shown when the game closed holds '$(cat -A "$GAME_DATA/highscores")'"
ls "$GAME_DATA" | grep -q '\.tmp$' && fail "a temporary file was left in data/"
expect_no_xmessage
