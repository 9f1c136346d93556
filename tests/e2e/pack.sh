# A pack made by hand (a level list, BMP maps and tiles of its own, pack.txt)
# plays with --pack DIR in the real window: its level shows its own blue tiles
# and is won by a shot, and the table and the game-won marker it writes are
# the pack's own, kept apart from the main game's, which stay as they were.
# The run, recorded, is the first level's proof: the checker plays it again.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
PACK=$WORK/castle
make_hand_pack "$PACK"
printf 'OLD 5 \n' >"$GAME_DATA/highscores"
rm -f "$GAME_DATA/gamewon"

start_game --pack "$PACK" --record "$WORK/run.demo"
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

CHECKED=$WORK/checked.txt
"$INFAMY_BUILD/infamy-check" "$PACK" >"$CHECKED" || fail "the checker refuses the pack: $(cat "$CHECKED")"
grep -qF "level 1 has no proof that it can be won" "$CHECKED" || fail "no proof is missing: $(cat "$CHECKED")"
cp "$WORK/run.demo" "$PACK/hall.bmp.demo"
"$INFAMY_BUILD/infamy-check" "$PACK" >"$CHECKED" || fail "the checker refuses the proof: $(cat "$CHECKED")"
grep -qF "no proof" "$CHECKED" && fail "the recorded win is no proof: $(cat "$CHECKED")"
tail -n 1 "$CHECKED" | grep -qE "^infamy-check: $PACK is sound" || fail "the checker says: $(cat "$CHECKED")"
# A proof that no longer wins its level: the troll moved up onto a ledge far
# above the start, where the recorded shots never go.
cp "$PACK/hall.bmp" "$WORK/hall.bmp"
rows=("..................T............" "................#####..........")
for i in $(seq 1 20); do rows+=("..............................."); done
rows+=("..........S...................." "############.####..............")
make_map "$PACK/hall.bmp" "${rows[@]}"
"$INFAMY_BUILD/infamy-check" "$PACK" >"$CHECKED" && fail "a proof that loses passed: $(cat "$CHECKED")"
grep -qE "^$PACK/hall\.bmp\.demo: error: the proof of level 1: played again, it does not win the level" "$CHECKED" ||
    fail "the checker says: $(cat "$CHECKED")"
rm "$PACK/hall.bmp.demo"
cp "$WORK/hall.bmp" "$PACK/hall.bmp"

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
