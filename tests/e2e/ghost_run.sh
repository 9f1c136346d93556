# The best run races as a ghost (ghost = run): a run won whole is kept as
# best-run.demo in the state folder; the next run, its player standing
# still, sees the best run's pale figure run on ahead through level 1; G
# hides it and shows it again, remembered as off and as run. A damaged
# best-run.demo is named on standard error, the run plays on without a ghost
# and the file is left as it is. The options screen's ghost line steps
# through its three values.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
# One level: a long floor, the troll far ahead on a platform, won by
# running and firing.
make_late_troll_levels
write_levels one.bmp 1 20
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'ghost = run\n' >"$SETTINGS_FILE"
BEST=$GAME_DATA/best-run.demo

note "the first run: won whole, with no best run to race"
start_game
wait_window
leave_title
wait_hud "level 1"
key_down Right
key_down space
screen_matches "$GAME_DATA/wingame.bmp" 800x490+0+0
key_up space
key_up Right
closing_to_table
key_tap Return
expect_exit 0
wait_file "$BEST" '^end won'
grep -q '^levels ' "$BEST" || fail "best-run.demo names no level set: $(head -3 "$BEST")"

# Right of the player, who stands still: where the ghost runs on to.
GHOST_W=250 GHOST_H=85
GHOST=$(frame_region ${GHOST_W}x${GHOST_H}+540+360)
NotWhite() {
    screenshot ghost
    NOT_WHITE=$((GHOST_W * GHOST_H - $(count_colour "$GHOST" 255,255,255)))
    WAIT_SEEN="$NOT_WHITE pixels of $GHOST are not white in $LAST_SHOT"
}
GhostShown() { NotWhite && [ "$NOT_WHITE" -ge 300 ]; }
GhostHidden() { NotWhite && [ "$NOT_WHITE" -lt 30 ]; }

note "the second run races the first"
start_game
wait_window
leave_title
wait_hud "level 1"
wait_for "the best run's ghost in level 1" GhostShown
save_screenshot ghost-run.png
key_tap g
wait_for "the ghost hidden by G" GhostHidden
wait_file "$SETTINGS_FILE" '^ghost = off$'
key_tap g
wait_for "the ghost shown again by G" GhostShown
wait_file "$SETTINGS_FILE" '^ghost = run$'
escape_to_exit 0
grep -q '^end won' "$BEST" || fail "a run left unfinished replaced the best run"

note "a damaged best run is named, raced by no ghost, and left as it is"
printf 'infamy-demo 1\nlevels zz\n' >"$BEST"
cp "$BEST" "$WORK/damaged.demo"
start_game
wait_window
leave_title
wait_hud "level 1"
Told() { grep -qE -- "$1" "$GAME_ERR"; }
wait_for "the damaged file named on standard error" Told "best-run.demo:2: .*no ghost races"
escape_to_exit 0
cmp -s "$BEST" "$WORK/damaged.demo" || fail "the damaged best-run.demo was changed"

note "the options screen's ghost line: in runs too, off, in practice"
rm -f "$SETTINGS_FILE"
start_game
wait_window
open_options
LINES=$(frame_region "$OPTIONS_PANEL")
# Below Fullscreen, the scale, the retrace, the two volumes, mute, the sound
# device and the run timer.
for _ in $(seq 8); do tap_and_wait_change Down "$LINES"; done
# Under load a key held a little long moves the cursor on twice: the Ghost
# line's band is looked at, and Up brings an overshot cursor back to it.
GHOST_ROW=100x4+50+337
OnGhost() { region_has_colour "$GHOST_ROW" 90,52,33 300; }
OnGhost || tap_and_wait_change Up "$LINES"
OnGhost || fail "the cursor is not on the Ghost line: $WAIT_SEEN"
for value in run off on; do
    tap_and_wait_change Return "$LINES"
    wait_file "$SETTINGS_FILE" "^ghost = $value\$"
done
close_to_exit
expect_no_xmessage
