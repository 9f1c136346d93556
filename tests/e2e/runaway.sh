# A level of 100,000 targets, the most a map may hold: its logic steps may
# take longer than the ticks they stand for, and the game used to owe ever
# more of them, drawing nothing and never seeing Escape again. Now it runs a
# bounded number of steps between two frames and tests Escape between steps:
# the level plays, slowly, and Escape ends the game within a second (on an
# idle machine; the bound grows with the load on each core).
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
# One start cell, 100 rows of 1,000 trolls, and the floor.
"$CONVERT" -size 1000x102 xc:lime -fill white -draw 'line 0,0 999,0' \
    -fill red -draw 'point 0,0' -fill black -draw 'line 0,101 999,101' \
    -type TrueColor "BMP3:$GAME_DATA/crowd.bmp"
write_levels crowd.bmp 5 600
start_game
wait_window
leave_title

wait_hud "the head-up display of the crowded level"
# Frames keep coming: the seconds left count down.
screenshot first
FIRST=$LAST_SHOT
ClockMoved() {
    screenshot
    [ "$(differing_pixels "$FIRST" "$LAST_SHOT" 200x24+560+20)" -gt 0 ]
}
wait_for "the seconds left to change" ClockMoved

read -r load _ </proc/loadavg
limit=$(awk -v load="$load" -v cores="$(nproc)" 'BEGIN { printf "%d", 1000 * (1 + load / cores) }')
started=$(now_ms)
key_down Escape
expect_exit 0
took=$(($(now_ms) - started))
key_up Escape
note "Escape ended the crowded level in $took ms (bound $limit ms)"
[ "$took" -le "$limit" ] || fail "Escape took $took ms to end the game, more than $limit ms"
