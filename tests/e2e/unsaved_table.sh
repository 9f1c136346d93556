# A table that cannot be stored (a folder in the place of `highscores`) used
# to show the new row as if kept and say nothing. Now the table screen shows
# the row and, below it, that the table could not be saved; one line on
# stderr names the file and the reason; the marker is stored as ever.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/one.bmp"
write_levels one.bmp 0 90
mkdir "$GAME_DATA/highscores"

NOTE_BAND=800x40+0+495
start_game
wait_window
leave_title
closing_to_table
wait_for "the line that the table was not saved" region_has_colour "$NOTE_BAND" 0,0,0 100
region_has_colour 800x280+0+140 0,0,0 1 "$LAST_SHOT" &&
    fail "rows other than the new one on the table: $LAST_SHOT"
key_tap Return
expect_exit 0
expect_stderr "^infamy: cannot store the high scores in '.*/highscores': Is a directory$"
[ "$(grep -c . "$GAME_ERR")" = 1 ] || fail "more than the one line on stderr: $(cat "$GAME_ERR")"
[ -d "$GAME_DATA/highscores" ] || fail "the folder in the table's place is gone"
[ "$(cat "$GAME_DATA/gamewon")" = "toggle " ] || fail "the marker was not stored"
