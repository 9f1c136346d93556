# In a 24-bit X server the game opens a 32-bit screen and converts its 16-bit
# frame as it presents it: the picture on screen is the one the library's own
# conversion of a 16-bit screen gives, pixel for pixel. Every 16-bit colour is
# shown as the title, by the game and by a bare window of the library.
source "$(dirname "$0")/lib.sh"

BARE=$INFAMY_BUILD/bench/window/infamy-bare-window
[ -x "$BARE" ] || skip "no bare window in $INFAMY_BUILD/bench/window"

# A 24-bit picture whose pixels load as every 16-bit value in turn, row after
# row (the first 82 rows hold them all), but the mask colour, which a picture
# screen shows as black.
all_colours() {
    awk 'BEGIN {
        print "P3 800 600 255"
        for (i = 0; i < 800 * 600; i++) {
            v = i % 65536
            if (v == 63519) v = 0
            printf "%d %d %d\n", int(v / 2048) * 8, int(v / 32) % 64 * 4, v % 32 * 8
        }
    }' >"$WORK/colours.ppm"
    "$CONVERT" "$WORK/colours.ppm" -type TrueColor "BMP3:$1"
}

# The window titled $1 as it is on the screen, saved as $2.
window_shot() {
    local id info x y
    id=$(xdotool search --onlyvisible --name "$1" | head -n 1)
    info=$(xwininfo -id "$id")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    "$IMPORT" -window root -crop "800x600+$x+$y" +repage "$2"
}

start_display
make_game_folder generated
all_colours "$GAME_DATA/splash.bmp"

expected_screen "$GAME_DATA/splash.bmp" "$SHOTS/expected.png"
"$BARE" "$GAME_DATA/splash.bmp" </dev/null >/dev/null 2>&1 &
bare=$!
BareShowsPicture() {
    xdotool search --onlyvisible --name '^Bare window$' >/dev/null 2>&1 &&
        window_shot '^Bare window$' "$SHOTS/library.png" &&
        [ "$(differing_pixels "$SHOTS/library.png" "$SHOTS/expected.png")" -le 100 ]
}
wait_for "the picture in the bare window" BareShowsPicture
kill "$bare"
wait "$bare" 2>/dev/null || true

start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
n=$(FUZZ=0 differing_pixels "$LAST_SHOT" "$SHOTS/library.png" "$ABOVE_PROMPT")
[ "$n" = 0 ] || fail "the title differs from the library's own conversion in $n pixels ($LAST_SHOT)"
note "every 16-bit colour shows as the library shows it"
escape_to_exit 0
expect_no_xmessage
