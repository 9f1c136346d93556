# A level that needs no kills is won at once and its seconds are counted up on
# the win picture; the second needs the troll in front of the player. Then the
# closing picture and the initials screen follow; the new row shows in red in
# The Hall of Infamy, and the table and the game-won marker hold exactly what
# the game writes.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_floor_map "$GAME_DATA/one.bmp"
make_troll_map "$GAME_DATA/two.bmp"
write_levels one.bmp 0 90 two.bmp 1 200
start_game
wait_window
leave_title

# Won at once with all 90 seconds left: 0 counts up to 90 over three seconds,
# black over the plain band under the picture.
SCORE_BAND=800x40+0+495
screen_matches "$GAME_DATA/win.bmp" 800x490+0+0
wait_for "the score line" region_has_colour "$SCORE_BAND" 0,0,0 100
wait_prompt "$GAME_DATA/win.bmp" 0,0,0
screenshot counted
# A second level won in its first pass would meet Enter still held and skip
# the closing picture; this one takes a shot. The second level's clock runs
# from after this Return until before the closing picture shows: timed here, it
# bounds the seconds the level may lose however slow the machine is.
second_level_began=$(now_ms)
key_tap Return
key_down space

screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
second_level_ms=$(($(now_ms) - second_level_began))
key_up space
[ "$(cat "$GAME_DATA/gamewon")" = "toggle " ] || fail "the marker is not written before the closing picture"
wait_prompt "$GAME_DATA/wingame.bmp" 0,0,0
key_tap Return

# Initials: the candidate letter shows in red at y = 250, black help text above
# and below it.
LETTERS=800x40+0+245
wait_for "the initials screen" region_has_colour 800x30+0+30 0,0,0 100
wait_for "the first candidate letter" region_has_colour "$LETTERS" 255,0,0 20
# Each key changes what the red line shows: wait for that before the next one.
tap_and_wait_change Return "$LETTERS" # A
tap_and_wait_change Down "$LETTERS"   # Z
tap_and_wait_change Return "$LETTERS"
tap_and_wait_change Up "$LETTERS" # B
key_tap Return

# The table: its title in black and the only row, the new one, in red.
wait_for "The Hall of Infamy" region_has_colour 800x30+0+20 0,0,0 100
wait_for "the new row in red" region_has_colour 800x30+0+100 255,0,0 100
region_has_colour 800x30+0+150 255,0,0 1 && fail "a second red row ($LAST_SHOT)"
screenshot table
save_screenshot halloffame.png
wait_file "$GAME_DATA/highscores"
# 90 + 200 seconds, less one if the first level's clock ticked a second in its
# one pass, and less each second the second level's clock passed: at most the
# whole seconds the test waited for it, rounded up.
table=$(cat -A "$GAME_DATA/highscores")
[[ $table =~ ^AZB\ ([0-9]+)\ \$$ ]] || fail "highscores holds '$table'"
score=${BASH_REMATCH[1]}
lowest=$((290 - 1 - (second_level_ms + 999) / 1000))
[ "$score" -le 290 ] && [ "$score" -ge "$lowest" ] ||
    fail "highscores holds '$table': not within $lowest to 290 (the second level took at most $second_level_ms ms)"
note "the table holds $score (from $lowest to 290 allowed)"
printf 'toggle ' | cmp - "$GAME_DATA/gamewon" || fail "gamewon holds '$(cat -A "$GAME_DATA/gamewon")'"
ls "$GAME_DATA" | grep -q '\.tmp$' && fail "a temporary file was left in data/"
key_tap Return
expect_exit 0
expect_no_xmessage
