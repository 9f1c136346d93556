# A pack made by hand (a level list, BMP maps and tiles of its own, pack.txt)
# plays with --pack DIR in the real window: its level shows its own blue tiles
# and is won by a shot, and the table and the game-won marker it writes are
# the pack's own, kept apart from the main game's, which stay as they were.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
PACK=$WORK/castle
make_hand_pack "$PACK"
printf 'OLD 5 \n' >"$GAME_DATA/highscores"
rm -f "$GAME_DATA/gamewon"

start_game --pack "$PACK"
wait_window
leave_title
# The floor is drawn with the pack's tiles, blue where the game's are not.
wait_for "the pack's blue floor" pack_floor_shown
screenshot pack-level
key_down space
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
key_up space
closing_to_table
STATE=$GAME_DATA/pack-state/castle
wait_file "$STATE/highscores"
grep -qE '^AAA [0-9]+ $' "$STATE/highscores" || fail "the pack's table holds '$(cat -A "$STATE/highscores")'"
printf 'toggle ' | cmp -s - "$STATE/gamewon" || fail "the pack's marker is not written"
printf 'OLD 5 \n' | cmp -s - "$GAME_DATA/highscores" || fail "the main table changed: '$(cat -A "$GAME_DATA/highscores")'"
[ ! -e "$GAME_DATA/gamewon" ] || fail "the main game's marker was written"
[ -z "$(find "$PACK" -newer "$PACK/pack.txt" -type f)" ] || fail "the game wrote into the pack: $(find "$PACK" -newer "$PACK/pack.txt")"
key_tap Return
expect_exit 0
expect_no_xmessage

# A pack whose list names a file outside its folder is not played: the line
# is named on standard error, before the game's message.
printf 'left.bmp middle.bmp right.bmp\n1\n../data/quiet.bmp 1 200\n' >"$PACK/levels"
start_game --pack "$PACK"
expect_exit 1
expect_stderr "^$PACK/levels:3: error: level 1: map '\.\./data/quiet\.bmp' its name holds a '/'"
expect_xmessage "Level pack cannot be played!"

# No such pack: refused before any window, like a bad command line.
start_game --pack no-such-pack
expect_exit 2
expect_stderr "^infamy: no pack named 'no-such-pack' in "
