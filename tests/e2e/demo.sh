# A run recorded from real key presses plays back the same: two short levels,
# the first lost to the clock once and then won, the second won, the initials
# entered. Played back in the window with no key pressed, the same attempts
# end the same way, the run ends with the same score and table row (and its
# time on the closing picture, with --timer), and nothing is stored; played
# back headless with --fast, it prints the same, without the targets' trace
# that the game in its window prints. Cut short, it says so.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_map "$GAME_DATA/range.bmp" \
    "..............................." \
    "..S.....T.....T.....T.....T...." \
    "..............................." \
    "###############################"
write_levels range.bmp 1 5 range.bmp 2 30
DEMO=$WORK/run.demo

# picture_up PICTURE [REGION]: the picture is on the screen (in REGION, above
# the prompt by default) and has its prompt.
picture_up() {
    screen_matches "$1" "${2:-$ABOVE_PROMPT}"
    wait_prompt "$1" 0,0,0
}

start_game --record "$DEMO"
wait_window
leave_title
# The first attempt: nothing pressed, the five seconds run out.
wait_hud "the level's head-up display"
picture_up "$GAME_DATA/time.bmp" "$ABOVE_LINES"
# The second: run and fire from the first step until the troll falls.
key_down Right
key_down space
key_tap Return
picture_up "$GAME_DATA/win.bmp" 800x490+0+0
key_tap Return
# The second level, Right and Space still held, up to the closing picture.
picture_up "$GAME_DATA/wingame.bmp"
key_up space
key_up Right
key_tap Return
LETTERS=800x40+0+245
wait_for "the initials screen" region_has_colour "$LETTERS" 255,0,0 20
tap_and_wait_change Up "$LETTERS"     # B
tap_and_wait_change Return "$LETTERS" # B accepted, A shown
tap_and_wait_change Return "$LETTERS"
key_tap Return
wait_for "The Hall of Infamy" region_has_colour 800x30+0+100 255,0,0 100
wait_file "$GAME_DATA/highscores"
key_tap Return
expect_exit 0
# The game in its window keeps the targets' trace on stdout.
expect_stdout "^Adding troll to target list$"

grep -qE '^finish score [1-9][0-9]* time [1-9][0-9]* initials BAA$' "$DEMO" ||
    fail "the demo does not end with the run's score, time and initials: $(tail -1 "$DEMO")"
[ "$(recorded_ends "$DEMO" | head -1)" = "time up 0" ] ||
    fail "the first attempt was not recorded as time up: $(grep '^end' "$DEMO" | tr '\n' ';')"
[ "$(recorded_ends "$DEMO" | wc -l)" = 3 ] || fail "the demo has $(recorded_ends "$DEMO" | wc -l) attempts, not 3"
SCORE=$(sed -nE 's/^finish score ([0-9]+) .*/\1/p' "$DEMO")
# The playback meets the state files as the recording did: none.
mv "$GAME_DATA/highscores" "$WORK/highscores.recorded"
rm "$GAME_DATA/gamewon"

# Played back in the window, with no key pressed, through to the table and
# its one row, the run's own.
# With --timer the closing picture shows the run's time in black where a
# score line would go.
start_game --play "$DEMO" --timer
wait_window
TIMER_BAND=800x40+0+495
expected_screen "$GAME_DATA/wingame.bmp" "$SHOTS/closing.expected.png"
closing_black=$(count_colour "$TIMER_BAND" 0,0,0 "$SHOTS/closing.expected.png")
screen_matches "$GAME_DATA/wingame.bmp" 800x490+0+0
wait_for "the run's time on the closing picture" region_has_colour "$TIMER_BAND" 0,0,0 $((closing_black + 100))
wait_for "the new row of the table" region_has_colour 800x30+0+100 255,0,0 100
wait_for "the playback's end" game_stdout_has "^score $SCORE, as recorded$"
expect_exit 0
[ "$(played_ends "$GAME_OUT")" = "$(recorded_ends "$DEMO")" ] ||
    fail "the playback's attempts ended otherwise: $(played_ends "$GAME_OUT" | tr '\n' ';')"
[ ! -e "$GAME_DATA/highscores" ] || fail "the playback stored a table"
[ ! -e "$GAME_DATA/gamewon" ] || fail "the playback wrote the game-won marker"

# Cut short after its first attempt (as a killed recording leaves it), the
# demo plays that attempt in the window, then says where it was cut, with
# status 3.
head -n "$(grep -n -m1 '^end ' "$DEMO" | cut -d: -f1)" "$DEMO" >"$WORK/cut.demo"
start_game --play "$WORK/cut.demo"
wait_window
wait_for "the cut demo's end" game_stdout_has "^score 0; the demo is cut short after attempt 1, before the run's end$"
expect_exit 3
[ "$(played_ends "$GAME_OUT")" = "time up 0" ] ||
    fail "the cut demo played other attempts: $(played_ends "$GAME_OUT" | tr '\n' ';')"

# Escape stops a playback, in a level as anywhere, and so does SIGTERM: the
# last line says where, and the status is 4, stopped (it used to be 0, which
# says "as recorded", with no line at all). Escape on the title, before the
# playback, stops it there.
start_game --play "$DEMO"
wait_window
wait_hud "the playback's first level"
escape_to_exit 4
[ "$(tail -1 "$GAME_OUT")" = "score 0; the playback is stopped in attempt 1 at level 1" ] ||
    fail "the stopped playback ended '$(tail -1 "$GAME_OUT")'"
[ ! -e "$GAME_DATA/highscores" ] || fail "the stopped playback stored a table"
start_game --play "$DEMO"
wait_window
wait_hud "the playback's first level"
kill -TERM "$(cat "$GAME_PID_FILE")"
expect_exit 4
[ "$(tail -1 "$GAME_OUT")" = "score 0; the playback is stopped in attempt 1 at level 1" ] ||
    fail "the playback stopped by SIGTERM ended '$(tail -1 "$GAME_OUT")'"
# The title stays a second: a machine slow to press may reach the level.
start_game --play "$DEMO"
wait_window
escape_to_exit 4
case $(tail -1 "$GAME_OUT") in
"score 0; the playback is stopped before its first attempt") ;;
"score 0; the playback is stopped in attempt 1 at level 1") note "Escape came after the title" ;;
*) fail "the playback stopped on the title ended '$(tail -1 "$GAME_OUT")'" ;;
esac

# Headless, as fast as it runs.
"$GAME_DIR/infamy" --play "$DEMO" --fast >"$WORK/fast.out" 2>"$WORK/fast.err" ||
    fail "--fast ended with status $?: $(cat "$WORK/fast.err")"
[ "$(played_ends "$WORK/fast.out")" = "$(recorded_ends "$DEMO")" ] ||
    fail "--fast printed other attempts: $(cat "$WORK/fast.out")"
grep -q "^score $SCORE, as recorded$" "$WORK/fast.out" || fail "--fast printed another score"
! grep -q "target list" "$WORK/fast.out" || fail "--fast printed the targets' trace"

# Another level set: refused before any window, with status 2.
write_levels range.bmp 1 6 range.bmp 2 30
status=0
"$GAME_DIR/infamy" --play "$DEMO" --fast >"$WORK/other.out" 2>"$WORK/other.err" || status=$?
[ "$status" = 2 ] || fail "a demo of other levels ended with status $status, not 2"
grep -q "recorded on another level set" "$WORK/other.err" || fail "no reason given: $(cat "$WORK/other.err")"
expect_no_xmessage

# A level list that cannot be read (a folder, a FIFO, none at all) has no
# level set to match: a demo whose header says "levels 00000000", as the
# checksum of no list once read, is refused before any window, status 2,
# where it used to crash (status 139).
sed '2s/.*/levels 00000000/' "$DEMO" >"$WORK/zero.demo"
cp -r "$GAME_DATA" "$WORK/unreadable"
rm "$WORK/unreadable/levels"
for kind in folder fifo missing; do
    rm -rf "$WORK/unreadable/levels"
    case $kind in
    folder) mkdir "$WORK/unreadable/levels" && said="is not a regular file" ;;
    fifo) mkfifo "$WORK/unreadable/levels" && said="is not a regular file" ;;
    missing) said="cannot be opened: No such file or directory" ;;
    esac
    for how in flag variable; do
        status=0
        if [ "$how" = flag ] && [ "$kind" != missing ]; then
            timeout 60 "$GAME_DIR/infamy" --play "$WORK/zero.demo" --fast --data-dir "$WORK/unreadable" \
                >"$WORK/zero.out" 2>"$WORK/zero.err" || status=$?
        else
            INFAMY_DATA_DIR=$WORK/unreadable timeout 60 "$GAME_DIR/infamy" --play "$WORK/zero.demo" \
                --fast >"$WORK/zero.out" 2>"$WORK/zero.err" || status=$?
        fi
        [ "$status" = 2 ] || fail "levels $kind ($how): status $status, not 2: $(cat "$WORK/zero.err")"
        [ "$(cat "$WORK/zero.err")" = "infamy: $WORK/unreadable/levels: the level list $said; $WORK/zero.demo cannot be played back" ] ||
            fail "levels $kind ($how) said '$(cat "$WORK/zero.err")'"
    done
done
expect_no_xmessage
