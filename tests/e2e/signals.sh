# SIGTERM, SIGINT and SIGHUP end the game as the window's close button does:
# status 0, never a core dump. The library's own handler used to abort() when
# the signal landed inside a drawing call, about one time in seven; here each
# signal is sent ten times at a random moment of play, and once on the title.
source "$(dirname "$0")/lib.sh"

ulimit -c 0
start_display
make_game_folder generated
quiet_level

InPlay() { hud_shown; }
# A press that lands while a slow start-up has not yet reached the title's
# key loop is missed: Return again until the level shows.
ReturnUntilPlay() {
    local deadline=$((SECONDS + WAIT_LIMIT))
    until InPlay; do
        game_running || fail "the game ended (status $(game_status)) before the level"
        [ "$SECONDS" -lt "$deadline" ] || fail "no level within $WAIT_LIMIT s of Return presses"
        key_tap Return
    done
}
SignalDuringPlay() {
    local signal=$1
    start_game
    wait_window
    ReturnUntilPlay
    # Anywhere within the next frames, so that some land inside a blit.
    sleep "0.$((RANDOM % 100))"
    kill "-$signal" "$(cat "$GAME_PID_FILE")"
    expect_exit 0
    find "$ELSEWHERE" "$GAME_DIR" -name 'core*' | grep -q . && fail "a core dump after SIG$signal"
    return 0
}

for round in $(seq 10); do
    for signal in TERM INT HUP; do
        SignalDuringPlay "$signal"
    done
    note "round $round: TERM, INT and HUP each ended the game with status 0"
done

# On the title picture, before any level: the same.
start_game
wait_window
kill -TERM "$(cat "$GAME_PID_FILE")"
expect_exit 0
expect_no_xmessage
