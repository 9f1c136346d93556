# Two copies of the game on one data folder: both win and reach the initials
# screen with the same table read. A stores its row; then B stores its own.
# B used to write the table it had read before A stored, and A's row was
# lost; now storing locks the folder, reads the table again and places the
# entry in it, so both rows are kept.
source "$(dirname "$0")/lib.sh"

# Room for the two windows side by side: B's is moved right of A's.
start_display 1600x600
make_game_folder generated
make_floor_map "$GAME_DATA/one.bmp"
write_levels one.bmp 0 90
printf 'CCC 50 \n' >"$GAME_DATA/highscores"

# lib.sh runs one game at a time; the two copies take turns at its variables.
COPY_VARS=(GAME_OUT GAME_ERR GAME_STATUS_FILE GAME_PID_FILE GAME_RUNNER GAME_STARTED GAME_WINDOW WIN_X WIN_Y WIN_W WIN_H)
declare -A SAVED
Keep() { local v; for v in "${COPY_VARS[@]}"; do SAVED[$1.$v]=${!v-}; done; }
Use() { local v; for v in "${COPY_VARS[@]}"; do printf -v "$v" '%s' "${SAVED[$1.$v]-}"; done; }
# Whichever copy is not in use when the scenario ends is stopped too.
StopBoth() {
    local status=$?
    for copy in A B; do
        pid=$(cat "$WORK/$copy.pid" 2>/dev/null || true)
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    on_exit "$status"
}
trap StopBoth EXIT

StartCopy() {
    GAME_OUT=$WORK/$1.stdout GAME_ERR=$WORK/$1.stderr
    GAME_STATUS_FILE=$WORK/$1.status GAME_PID_FILE=$WORK/$1.pid
    start_game
}
OtherWindow() {
    GAME_WINDOW=$(xdotool search --onlyvisible --name "$WINDOW_TITLE" 2>/dev/null | grep -vx "$1" | head -n 1)
    [ -n "$GAME_WINDOW" ]
}

StartCopy A
wait_window
Keep A
StartCopy B
wait_for "a second game window" OtherWindow "${SAVED[A.GAME_WINDOW]}"
xdotool windowmove "$GAME_WINDOW" 800 0
MovedRight() { [ "$(xwininfo -id "$GAME_WINDOW" | sed -n 's/.*Absolute upper-left X: *//p')" = 800 ]; }
wait_for "the second window at x = 800" MovedRight
WIN_X=800 WIN_Y=0 WIN_W=800 WIN_H=600
Keep B

# Each copy: the title, the closing picture, then the initials screen, where
# it has read the table.
ToInitials() {
    Use "$1"
    key_tap Return
    wait_prompt "$GAME_DATA/wingame.bmp" 0,0,0
    key_tap Return
    wait_for "copy $1's first candidate letter" region_has_colour 800x40+0+245 255,0,0 20
    Keep "$1"
}
# Each key changes what the letters line shows: wait for that before the next.
Type() {
    local before
    screenshot
    before=$LAST_SHOT
    key_tap "$1"
    Changed() {
        screenshot
        [ "$(differing_pixels "$before" "$LAST_SHOT" 800x40+0+245)" -gt 0 ]
    }
    wait_for "the initials to change after $1" Changed
}
ToInitials A
ToInitials B

Use A
Type Return
Type Return
key_tap Return
wait_file "$GAME_DATA/highscores" '^AAA '
Keep A

Use B
for _ in 1 2; do
    Type Up
    Type Return
done
Type Up
key_tap Return
wait_file "$GAME_DATA/highscores" '^BBB '
key_tap Return
expect_exit 0
Keep B
Use A
key_tap Return
expect_exit 0

table=$(cat -A "$GAME_DATA/highscores")
[[ $table =~ ^AAA\ (90|89)\ \$.BBB\ (90|89)\ \$.CCC\ 50\ \$$ ]] ||
    [[ $table =~ ^BBB\ (90)\ \$.AAA\ (89)\ \$.CCC\ 50\ \$$ ]] ||
    fail "the table holds: $table"
note "both rows kept: $(tr '\n' ' ' <"$GAME_DATA/highscores")"
