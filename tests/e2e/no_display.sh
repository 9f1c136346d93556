# Without a display the game says "Couldn't set graphics mode!" and exits
# with status 1, without crashing.
source "$(dirname "$0")/lib.sh"

make_game_folder
unset DISPLAY
ulimit -c unlimited 2>/dev/null || true
start_game
expect_exit 1
grep -qF "Couldn't set graphics mode!" "$GAME_OUT" "$XMESSAGE_LOG" ||
    fail "\"Couldn't set graphics mode!\" neither on stdout nor in a message box"
cores=$(find "$WORK" -name 'core*' -type f)
[ -z "$cores" ] || fail "the game left a core dump: $cores"
