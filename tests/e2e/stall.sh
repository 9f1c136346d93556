# The game stopped for five seconds in the middle of a level (SIGSTOP, as a
# stalled machine or a debugger would) and continued: it catches up at once,
# the seconds left drop by the five seconds it was away, and it plays on:
# the clock keeps counting and Escape still ends it with status 0.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
quiet_level
start_game
wait_window
leave_title

wait_hud "the head-up display" "$HUD_RIGHT"
GAME_PID=$(cat "$GAME_PID_FILE")

# "NNN seconds remain" ends at x = 760 in a font of 12 x 20 cells: the last
# digit of the seconds is the cell 13 to 15 characters in from the end.
ONES=12x20+568+20
CropOnes() { "$CONVERT" "$LAST_SHOT" -crop "$ONES" +repage "$1"; }
SameCell() { [ "$(differing_pixels "$1" "$2")" -eq 0 ]; }

# The last digit as it counts down, one picture a second: ones-K shows the
# seconds K seconds after ones-0. Seven of them are enough to read any drop
# of 4 to 7 seconds after the stall (the digit repeats every ten).
screenshot
CropOnes "$SHOTS/ones-0.png"
seen=0
OnesChanged() {
    screenshot
    CropOnes "$SHOTS/ones-now.png"
    ! SameCell "$SHOTS/ones-now.png" "$SHOTS/ones-$seen.png"
}
# A loaded machine may take screenshots so slowly that a second goes by
# unseen; the count then starts again from the digit shown.
last_change=$(now_ms)
while [ "$seen" -lt 7 ]; do
    wait_for -t 5 "the seconds to count down" OnesChanged
    now=$(now_ms)
    if [ "$seen" -gt 0 ] && [ $((now - last_change)) -gt 1500 ]; then
        note "a second may have gone by unseen; counting again"
        seen=-1
    fi
    last_change=$now
    seen=$((seen + 1))
    mv "$SHOTS/ones-now.png" "$SHOTS/ones-$seen.png"
done
note "the seconds counted down $seen times"

kill -STOP "$GAME_PID"
note "game stopped"
sleep 5 # the stall itself, not a wait for anything
kill -CONT "$GAME_PID"
note "game continued"

# The first frame after the stall shows the caught-up clock.
wait_for -t 10 "a frame after the stall" OnesChanged
after=$SHOTS/ones-now.png
screenshot after-stall
drop=
for ((k = 0; k < seen; k++)); do
    if SameCell "$after" "$SHOTS/ones-$k.png"; then
        drop=$((k + 10 - seen))
    fi
done
[ -n "$drop" ] && [ "$drop" -ge 4 ] && [ "$drop" -le 7 ] ||
    fail "after the stall the seconds left dropped by ${drop:-neither 4, 5, 6 nor 7} (shot $LAST_SHOT)"
note "the seconds left dropped by $drop over the stall"

# Playing on: the clock goes on from there, one second later (or two, when
# a slow screenshot may have missed one).
mv "$after" "$SHOTS/ones-$seen.png"
waited_from=$(now_ms)
wait_for -t 5 "the seconds to count on after the stall" OnesChanged
next=$((seen + drop + 1 - 10))
if ! SameCell "$SHOTS/ones-now.png" "$SHOTS/ones-$next.png"; then
    [ $(($(now_ms) - waited_from)) -gt 1500 ] &&
        SameCell "$SHOTS/ones-now.png" "$SHOTS/ones-$((next + 1)).png" ||
        fail "the second after the stall was not one less (shot $LAST_SHOT)"
    note "a second may have gone by unseen after the stall; the next one matches"
fi
escape_to_exit 0
expect_no_xmessage
[ -z "$(grep -aE 'ERROR: AddressSanitizer|runtime error:' "$GAME_ERR")" ] ||
    fail "sanitizer report: $(cat "$GAME_ERR")"
