# Bindings that would lock the initials screen (accept only on Esc, Enter
# moved to a letter key, or every accept key also quitting) are refused with
# their file and line: after a won game Enter still takes each letter, and
# the row is stored.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/one.bmp"
write_levels one.bmp 0 90
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'bind.accept = Esc\nbind.letter_up = Enter\nbind.quit = Enter, Esc\n' >"$SETTINGS_FILE"

start_game
wait_window
leave_title
# The only level needs no kills: won at once, then the closing picture.
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
wait_prompt "$GAME_DATA/wingame.bmp" 0,0,0
key_tap Return

LETTERS=800x40+0+245
wait_for "the initials screen" region_has_colour 800x30+0+30 0,0,0 100
wait_for "the first candidate letter" region_has_colour "$LETTERS" 255,0,0 20
accept_initials
wait_for "The Hall of Infamy" region_has_colour 800x30+0+20 0,0,0 100
wait_file "$GAME_DATA/highscores"
table=$(cat -A "$GAME_DATA/highscores")
[[ $table =~ ^AAA\ (90|89)\ \$$ ]] || fail "highscores holds '$table'"
key_tap Return
expect_exit 0

LOCKED="no accept key would be left that does not also quit"
expect_stderr "^infamy: $SETTINGS_FILE:1: bind.accept: $LOCKED \(accept ESC, quit ESC\)"
expect_stderr "^infamy: $SETTINGS_FILE:2: bind.letter_up: $LOCKED"
expect_stderr "^infamy: $SETTINGS_FILE:3: bind.quit: $LOCKED .*; quit stays ESC$"
expect_no_xmessage
