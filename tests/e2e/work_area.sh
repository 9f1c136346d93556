# On a 1024 x 768 desktop --scale 2 gets the largest 4:3 window that fits
# what the window manager leaves: its work area (here a 24-pixel panel above
# and another below) and, where it says how large its frame is, less the
# title bar; the whole screen only where no window manager says anything.
source "$(dirname "$0")/lib.sh"

start_display 1024x768
make_game_folder generated
quiet_level

# A scaled window on the desktop as it is set now, shows the frame and leaves.
# window_is WxH
window_is() {
    start_game --scale 2
    wait_window
    [ "$WIN_W"x"$WIN_H" = "$1" ] || fail "--scale 2 gave a ${WIN_W}x$WIN_H window, not $1"
    screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
    escape_to_exit 0
}

note "no window manager"
window_is 1024x768

note "panels above and below"
xprop -root -f _NET_CURRENT_DESKTOP 32c -set _NET_CURRENT_DESKTOP 1
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1024, 768, 0, 24, 1024, 720"
window_is 960x720

note "a 20-pixel title bar, no panel"
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1024, 768"
xprop -root -f _NET_CURRENT_DESKTOP 32c -set _NET_CURRENT_DESKTOP 0
"$INFAMY_BUILD/tests/infamy-frame-extents" 20 >"$WORK/frame.out" 2>&1 &
wait_file "$WORK/frame.out" '^ready$'
window_is 997x748
expect_no_xmessage
