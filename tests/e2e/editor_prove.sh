# "Can this be won?" in the editor: W searches the level being edited while
# the editor stays live (the cursor moves, an edit waits), a bar shows how far
# it is, and Escape stops it and its threads; on a level it can win, the
# answer is printed and said, the run found is played back in the game's own
# loop (Escape goes back to the editor, or it ends on the win's picture), and
# it is kept as the level's proof, which infamy-check accepts. A test-play won
# by running and then firing is kept as the proof too.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
export XDG_DATA_HOME=$WORK/share
PACK=$XDG_DATA_HOME/infamy/packs/proofs
mkdir -p "$PACK"
for tile in left middle right; do
    "$CONVERT" -size 32x32 xc:'#0000ff' -type TrueColor "BMP3:$PACK/$tile.bmp"
done
# Level 1: a troll on a floor of its own far ahead, within a shot's reach
# only once the player has run most of the way.
make_map "$PACK/far.bmp" \
    "......................................................................" \
    "..........S.................................................T........." \
    "......................................................................" \
    "#########################################..............##########....."
# Level 2: a troll on a high ledge no jump reaches, for 900 s, over a floor
# too short to run past it: the search plays on for as long as it is let.
make_map "$PACK/high.bmp" \
    ".................................T.." \
    "...............................#####" \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "...................................." \
    "..S................................." \
    "####################################"
# Level 3: a troll close ahead on a floor of its own.
make_map "$PACK/hall.bmp" \
    "..............................." \
    "..........S...T................" \
    "..............................." \
    "############.####.............."
printf 'left.bmp middle.bmp right.bmp\n3\nfar.bmp 1 60\nhigh.bmp 1 900\nhall.bmp 1 200\n' >"$PACK/levels"
printf 'name = Proofs\n' >"$PACK/pack.txt"
CHECKED=$WORK/checked.txt
ANSWER='(won with [0-9]+ s left; forgiving|won only with exact timing)'
SEARCH_BAR=$(frame_region 500x40+8+556)
SEARCH_GREEN=0,160,60

start_game --edit proofs
wait_window
wait_for "the editor's panel" editor_shown
game_threads() { ls "/proc/$(cat "$GAME_PID_FILE")/task" | wc -l; }
threads_before=$(game_threads)

# Level 1: the answer, its run played back, Escape back to the editor as it
# was; the proof kept.
MAP_VIEW=$(frame_region 512x544+0+0)
screenshot before_answer
key_tap w
wait_for "the answer on level 1" game_stdout_has "^far\.bmp: $ANSWER$"
wait_hud "the run found, played back"
screenshot editor_answer
save_screenshot editor-answer.png
key_tap Escape
wait_for "the editor after the answer's run" editor_shown
[ "$(differing_pixels "$SHOTS/before_answer.png" "$LAST_SHOT" "$MAP_VIEW")" = 0 ] ||
    fail "the editor's map is not as it was before W"
wait_file "$PACK/far.bmp.demo"
"$INFAMY_BUILD/infamy-check" "$PACK" >"$CHECKED" 2>&1 ||
    fail "the checker refuses the search's proof: $(cat "$CHECKED")"
grep -q "far.bmp.demo" "$CHECKED" && fail "the checker says of the proof: $(cat "$CHECKED")"

# Level 2: the bar grows while the editor stays live; Escape stops it.
key_tap Next
wait_for "the editor on level 2" editor_shown
key_tap w
wait_for "the search's bar" region_has_colour "$SEARCH_BAR" "$SEARCH_GREEN" 12
screenshot editor_searching
save_screenshot editor-searching.png
tap_and_wait_change Up "$MAP_VIEW"
# An edit waits for the search: the map stays as it was.
screenshot before_edit
key_tap 1
key_tap space
region_has_colour "$SEARCH_BAR" "$SEARCH_GREEN" 12 || fail "the search ended by itself ($WAIT_SEEN)"
key_tap Escape
wait_for "the bar gone" eval '! region_has_colour "$SEARCH_BAR" "$SEARCH_GREEN" 1'
[ "$(differing_pixels "$SHOTS/before_edit.png" "$LAST_SHOT" "$MAP_VIEW")" = 0 ] ||
    fail "the map changed while the search ran"
ThreadsBack() { [ "$(game_threads)" -le "$threads_before" ]; }
wait_for "the search's threads gone ($threads_before before it)" ThreadsBack
game_running || fail "Escape during the search left the editor"
game_stdout_has "^high\.bmp:" && fail "a stopped search answered: $(grep '^high' "$GAME_OUT")"
[ -e "$PACK/high.bmp.demo" ] && fail "a stopped search left a proof"

# Level 3: test-play won by a run to the right, then fire.
key_tap Next
wait_for "the editor on level 3" editor_shown
key_tap t
wait_hud "the test-played level"
key_hold Right 150
key_down space
screen_matches "$GAME_DATA/win.bmp" 800x490+0+0
key_up space
wait_prompt "$GAME_DATA/win.bmp" 0,0,0
key_tap Return
wait_hud "the level again after its win"
key_tap Escape
wait_for "the editor after test-play" editor_shown
wait_file "$PACK/hall.bmp.demo"
"$INFAMY_BUILD/infamy-check" "$PACK" >"$CHECKED" 2>&1 ||
    fail "the checker refuses the test-play's proof: $(cat "$CHECKED")"
grep -q "hall.bmp.demo" "$CHECKED" && fail "the checker says of the proof: $(cat "$CHECKED")"
grep -q "level 2 has no proof" "$CHECKED" || fail "the checker misses level 2's proof: $(cat "$CHECKED")"

key_tap Escape
expect_exit 0
note "PASS"
