# Practice with the ghost: a run wins level 1 (late, after a crouch) and
# reaches level 2, which the progress file keeps with the win as level 1's
# best. L on the title shows both levels; level 1 practised: standing still,
# the pale ghost of the best runs on and stays where it won; G hides it and
# shows it again (kept in the settings); a lost attempt plays the level
# again; a sooner win is the new best in the file; Esc goes back to the
# practice screen and the title; hidden with G, the ghost stays hidden when
# practice is opened again; nothing goes into the table or the marker.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
make_late_troll_levels
PROGRESS=$GAME_DATA/progress

# best_seconds: level 1's best in the progress file.
best_seconds() { sed -n 's/^best 1 seconds \([0-9]*\) .*/\1/p' "$PROGRESS"; }

start_game
wait_window
leave_title
wait_hud "level 1"
# Three seconds crouched, then running and firing until the troll falls.
key_hold Up 3000
key_down Right
key_down space
screen_matches "$GAME_DATA/win.bmp" 800x490+0+0
key_up space
key_up Right
wait_file "$PROGRESS"
# The seconds are counted first; keys pressed meanwhile are not taken.
wait_prompt "$GAME_DATA/win.bmp" 0,0,0
key_tap Return
wait_hud "level 2"
escape_to_exit 0
grep -qx 'reached 2' "$PROGRESS" || fail "the progress holds no 'reached 2': $(head -3 "$PROGRESS")"
RUN_BEST=$(best_seconds)
[ -n "$RUN_BEST" ] && [ "$RUN_BEST" -le 17 ] || fail "level 1's best after the run is '$RUN_BEST'"
note "the run's best of level 1: $RUN_BEST seconds left"

start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
key_tap l
# The practice screen: its heading, level 1 in red, level 2 in black below.
wait_for "the practice screen" region_has_colour 800x30+0+20 0,0,0 100
wait_for "level 1 chosen" region_has_colour 800x30+0+100 255,0,0 100
region_has_colour 800x30+0+140 0,0,0 100 "$LAST_SHOT" || fail "no level 2 line ($LAST_SHOT)"
# On the page: the title's gold frame round the light field.
pixel_is 9 300 150,108,58 "$LAST_SHOT" || fail "the practice list is not on the page ($LAST_SHOT)"
save_screenshot practice.png
key_tap Return
wait_hud "practice of level 1"

# Standing still: the best runs on to where it won, right of the player,
# under the platform, where nothing else is: pale and see-through there, so
# no dark pixel.
GHOST_W=250 GHOST_H=85
GHOST=$(frame_region ${GHOST_W}x${GHOST_H}+540+360)
# NOT_WHITE: the pixels of the ghost's place that are not white, in a fresh
# screenshot NAME.
CountNotWhite() {
    screenshot "$1"
    NOT_WHITE=$((GHOST_W * GHOST_H - $(count_colour "$GHOST" 255,255,255)))
    WAIT_SEEN="$NOT_WHITE pixels of $GHOST are not white in $LAST_SHOT"
}
GhostShown() { CountNotWhite ghost && [ "$NOT_WHITE" -ge 300 ]; }
GhostHidden() { CountNotWhite hidden && [ "$NOT_WHITE" -eq 0 ]; }
DarkPixels() {
    "$CONVERT" "$1" -crop "$GHOST" +repage -channel RGB -separate -evaluate-sequence min \
        -threshold 55% -negate -format '%[fx:int(w*h*mean+.5)]' info:
}
wait_for "the ghost" GhostShown
save_screenshot practice-ghost.png
dark=$(DarkPixels "$LAST_SHOT")
[ "$dark" -eq 0 ] || fail "the ghost has $dark dark pixels: not pale ($LAST_SHOT)"

key_tap g
wait_for "the ghost hidden" GhostHidden
grep -qx 'ghost = off' "$SETTINGS_FILE" || fail "the settings do not keep the ghost off"
key_tap g
wait_for "the ghost shown again" GhostShown

# Lost: the level plays again, with its ghost.
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
key_tap Return
wait_hud "practice of level 1 again"
key_down Right
key_down space
screen_matches "$GAME_DATA/win.bmp" 800x490+0+0
key_up space
key_up Right
NewBest() { WAIT_SEEN="level 1's best is $(best_seconds)"; [ "$(best_seconds)" -gt "$RUN_BEST" ]; }
wait_for "a better best in the file" NewBest
note "practice's best of level 1: $(best_seconds) seconds left"
grep -qx 'reached 2' "$PROGRESS" || fail "practice changed the levels reached"
wait_prompt "$GAME_DATA/win.bmp" 0,0,0
key_tap Return
wait_hud "practice of level 1 after the win"
key_tap Escape
wait_for "back on the practice screen" region_has_colour 800x30+0+100 255,0,0 100
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"

# Hidden with G, the ghost stays hidden once practice is left for the title
# and opened again: an attempt at the level plays to its time-up picture
# without it, though the best's ghost would stand in its place by then.
# practise_level_one DESCRIPTION: L on the title, level 1 chosen and played.
practise_level_one() {
    key_tap l
    wait_for "the practice screen, level 1 chosen" region_has_colour 800x30+0+100 255,0,0 100
    key_tap Return
    wait_hud "$1"
}
practise_level_one "practice of level 1 once more"
wait_for "the ghost" GhostShown
key_tap g
wait_for "the ghost hidden" GhostHidden
wait_file "$SETTINGS_FILE" '^ghost = off$'
key_tap Escape
wait_for "back on the practice screen" region_has_colour 800x30+0+100 255,0,0 100
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
practise_level_one "practice of level 1 opened again"
# True once the level is no longer in play; fails the test at once on a shot
# of the level with the ghost.
GhostStaysHidden() {
    CountNotWhite unseen
    if region_has_colour "$HUD_LEFT" "$HUD" 150 "$LAST_SHOT"; then
        [ "$NOT_WHITE" -eq 0 ] || fail "the ghost is back in practice opened again ($LAST_SHOT)"
        return 1
    fi
}
wait_for -t 120 "the attempt over without the ghost" GhostStaysHidden
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_LINES"
key_tap Escape
wait_for "back on the practice screen" region_has_colour 800x30+0+100 255,0,0 100
key_tap Escape
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
[ ! -e "$GAME_DATA/highscores" ] || fail "practice wrote the table"
[ ! -e "$GAME_DATA/gamewon" ] || fail "practice wrote the game-won marker"
ls "$GAME_DATA" | grep -q '\.tmp$' && fail "a temporary file was left in data/"
close_to_exit
expect_no_xmessage
