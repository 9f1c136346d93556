# The assists, chosen on the options screen's page of their own or in the
# settings file: the page's game speed a step down writes its line at once.
# At half the game's speed a level
# of three seconds runs out of time after eight seconds of the wall clock, not
# four; a game won with an assist goes into the assisted table, under a
# heading of its own, and leaves The Hall of Infamy as it was.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/short.bmp"
write_levels short.bmp 5 3
start_game
wait_window
open_options
lines=$(frame_region "$OPTIONS_PANEL")
# Up past Back to Assists and comfort; its first line is the game's speed.
tap_and_wait_change Up "$lines"
tap_and_wait_change Up "$lines"
tap_and_wait_change Return "$lines"
tap_and_wait_change Left "$lines"
wait_file "$SETTINGS_FILE" '^assist\.speed = 90$'
screenshot assists-page
save_screenshot options-assists.png
escape_to_exit 0

printf 'assist.speed = 50\n' >"$SETTINGS_FILE"
start_game
wait_window
# Timed from before the title is left: the level starts after it, so the time
# measured is never shorter than the level's.
began=$(now_ms)
leave_title
wait_hud "the level at half speed"
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
took=$(($(now_ms) - began))
# The level times out when its clock would show -1: after four of its
# seconds, eight of the wall clock's at half speed (less one tick of its
# slowed clock, a fifteenth of a second).
[ "$took" -ge $((8000 - 70)) ] ||
    fail "the time ran out $took ms after the level began: at half speed it takes at least 8 s"
note "time up after $took ms at half speed"
escape_to_exit 0

# A won game with the abyss assist: its row goes into the assisted table.
write_levels short.bmp 0 90
printf 'assist.abyss = on\n' >"$SETTINGS_FILE"
printf 'XYZ 5 \n' >"$GAME_DATA/highscores"
cp "$GAME_DATA/highscores" "$WORK/highscores.before"
start_game
wait_window
leave_title
closing_to_table
screenshot assisted-table
# The heading is wider than The Hall of Infamy's alone.
region_has_colour 120x30+200+20 0,0,0 10 ||
    fail "the assisted table's heading does not reach past The Hall of Infamy's ($LAST_SHOT)"
wait_file "$GAME_DATA/assisted" '^AAA (89|90) $'
cmp "$WORK/highscores.before" "$GAME_DATA/highscores" ||
    fail "highscores changed: $(cat -A "$GAME_DATA/highscores")"
key_tap Return
expect_exit 0
expect_no_xmessage
