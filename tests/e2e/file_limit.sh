# Under a file-size limit of 0 (ulimit -f 0) the game used to die of SIGXFSZ
# (status 153) while it stored the marker, before the closing picture, and
# left a temporary file for ever. Now each write fails quietly: the closing
# picture, the initials and the table all show, the game ends with status 0,
# the old marker and table are intact, and no temporary file is left, not
# even one that an earlier, killed writer had left.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/one.bmp"
write_levels one.bmp 0 90
printf 'CCC 50 \n' >"$GAME_DATA/highscores"
printf 'locked ' >"$GAME_DATA/gamewon"
cp "$GAME_DATA/highscores" "$WORK/old-table"
cp "$GAME_DATA/gamewon" "$WORK/old-marker"
# The temporary file of a writer that no longer runs.
sleep 0 &
dead=$!
wait "$dead"
: >"$GAME_DATA/highscores.$dead.tmp"

# The game itself runs under the limit; so do its standard output and error.
cat >"$WORK/limited" <<LIMITED
#!/bin/bash
ulimit -f 0
exec "$GAME_DIR/infamy" "\$@"
LIMITED
chmod +x "$WORK/limited"
start_game "$WORK/limited"
wait_window
leave_title
closing_to_table
key_tap Return
expect_exit 0
cmp -s "$WORK/old-table" "$GAME_DATA/highscores" || fail "the table changed: $(cat -A "$GAME_DATA/highscores")"
cmp -s "$WORK/old-marker" "$GAME_DATA/gamewon" || fail "the marker changed: $(cat -A "$GAME_DATA/gamewon")"
left=$(ls "$GAME_DATA" | grep '\.tmp$' || true)
[ -z "$left" ] || fail "temporary files left in data/: $left"
