# The statistics page (T on the title) after a run shows the run's attempts:
# a level lost to its time and played again until Esc counts two attempts
# there, one of them lost to the time; the page's row of the level and its
# lines above it show it where the page before the run had none, and
# --stats prints the same row.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/short.bmp"
write_levels short.bmp 5 3

# Where the page's words are, in the frame: the heading, the runs' line, the
# table's heading (red) and its first row.
HEADING=800x30+0+20
RUNS_LINE=800x22+0+60
TABLE_HEADING=800x22+0+203
FIRST_ROW=800x22+0+225
StatisticsPage() { region_has_colour "$HEADING" 0,0,0 100 && region_has_colour "$TABLE_HEADING" 255,0,0 100; }

# differ NAME A B REGION [same]: screenshots A and B differ (or, with "same",
# do not) in the frame's REGION.
differ() {
    local n
    n=$(differing_pixels "$SHOTS/$2.png" "$SHOTS/$3.png" "$(frame_region "$4")")
    if [ "${5:-}" = same ]; then
        [ "$n" -eq 0 ] || fail "$1: $2 and $3 differ ($n pixels)"
    else
        [ "$n" -gt 50 ] || fail "$1: $2 and $3 show the same ($n pixels differ)"
    fi
}

note "the page before any run"
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap t
wait_for "the statistics page" StatisticsPage
screenshot before
region_has_colour "$FIRST_ROW" 0,0,0 20 "$LAST_SHOT" && fail "a level's row before any run ($LAST_SHOT)"
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"

note "a run: the time runs out, then the level again, left with Esc"
leave_title
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
wait_file "$GAME_DATA/statistics" '^level 1 attempts 1 won 0 time_up 1 abyss 0 best -$'
wait_prompt "$GAME_DATA/time.bmp" 0,0,0
key_tap Return
wait_hud "the level again"
escape_to_exit 0
wait_file "$GAME_DATA/statistics" '^level 1 attempts 2 won 0 time_up 1 abyss 0 best -$'
grep -q '^runs 1 won 0$' "$GAME_DATA/statistics" || fail "the run is not counted: $(cat "$GAME_DATA/statistics")"

note "the page after the run"
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap t
wait_for "the statistics page" StatisticsPage
wait_for "the level's row" region_has_colour "$FIRST_ROW" 0,0,0 100
screenshot after
save_screenshot statistics.png
differ "the page's heading" before after "$HEADING" same
differ "the runs' line" before after "$RUNS_LINE"
differ "the first row" before after "$FIRST_ROW"
key_tap Return
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
escape_to_exit 0

note "--stats prints the same"
"$GAME_DIR/infamy" --stats >"$WORK/stats.txt" 2>"$WORK/stats.err" || fail "--stats failed: $(cat "$WORK/stats.err")"
grep -qE '^ +1 +2 +0 +1 +0 +- +0 +-$' "$WORK/stats.txt" || fail "--stats has no row of level 1: $(cat "$WORK/stats.txt")"
grep -q '^Runs started 1, won 0$' "$WORK/stats.txt" || fail "--stats does not count the run: $(cat "$WORK/stats.txt")"

note "a damaged file: the page says why, --stats names it and fails, the file stays"
printf 'infamy-statistics 1\nruns 1 won 2\n' >"$GAME_DATA/statistics"
if "$GAME_DIR/infamy" --stats >"$WORK/stats.txt" 2>"$WORK/stats.err"; then fail "--stats printed a damaged file"; fi
grep -q "statistics:2: more runs won (2) than started (1)" "$WORK/stats.err" || fail "--stats does not name the line: $(cat "$WORK/stats.err")"
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap t
wait_for "the page's complaint in red" region_has_colour 800x22+0+60 255,0,0 100
key_tap Escape
escape_to_exit 0
[ "$(cat "$GAME_DATA/statistics")" = "$(printf 'infamy-statistics 1\nruns 1 won 2')" ] || fail "the damaged file was changed"
expect_no_xmessage
