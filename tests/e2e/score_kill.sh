# The game killed (SIGKILL) the moment it has stored the high-score table:
# the file holds the whole new table, byte for byte, never a part of it.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/one.bmp"
# Won at once with 90 (or, if the clock ticked first, 89) seconds left.
write_levels one.bmp 0 90
OLD='BBB 700 \nCCC 50 \nDDD 10 \n'
printf "$OLD" >"$WORK/old-table"
cp "$WORK/old-table" "$GAME_DATA/highscores"
start_game
wait_window
GAME_PID=$(cat "$GAME_PID_FILE")

# Return, again and again, through the title, the closing picture and the
# three initials (AAA), in the background...
(
    while :; do
        xdotool windowfocus "$GAME_WINDOW" 2>/dev/null || exit 0
        xdotool keydown Return
        sleep 0.15
        xdotool keyup Return
        sleep 0.15
    done
) &
TAPPER=$!
# ...while the table is watched: the first change brings the kill.
TableChanged() { ! cmp -s "$WORK/old-table" "$GAME_DATA/highscores"; }
deadline=$((SECONDS + WAIT_LIMIT))
until TableChanged; do
    [ "$SECONDS" -lt "$deadline" ] || { kill "$TAPPER"; fail "the table was never written"; }
    game_running || { kill "$TAPPER"; fail "the game ended (status $(game_status)) before writing the table"; }
    sleep 0.005
done
kill -KILL "$GAME_PID" 2>/dev/null || true
kill "$TAPPER" 2>/dev/null || true
wait "$TAPPER" 2>/dev/null || true
GameGone() { ! game_running; }
wait_for "the killed game to end" GameGone
GAME_STARTED=0
note "game ended with status $(game_status) right after the table changed"

table=$(cat -A "$GAME_DATA/highscores")
for score in 90 89; do
    if cmp -s <(printf "BBB 700 \nAAA $score \nCCC 50 \nDDD 10 \n") "$GAME_DATA/highscores"; then
        note "the table is the new one, with AAA $score"
        exit 0
    fi
done
fail "after the kill the table holds: $table"
