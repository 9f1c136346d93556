# After about a second the title prints "Press Enter to Continue" in black,
# centred under the picture, and touches nothing else.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder
quiet_level
start_game
wait_window
picture=$GAME_DATA/splash.bmp
screen_matches "$picture" "$ABOVE_PROMPT"
wait_prompt "$picture" 0,0,0

# Only the prompt's own box has changed: top at y = 550, centred on x = 400.
box=$(changed_box "$LAST_SHOT" "$SHOTS/prompt.expected.png")
[[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no change for the prompt ($LAST_SHOT)"
w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
centre2=$((2 * x + w - 1)) # twice the centre column
[ "$y" -ge 550 ] && [ "$y" -le 560 ] || fail "prompt box $box starts at y = $y, not 550 ($LAST_SHOT)"
[ "$centre2" -ge 792 ] && [ "$centre2" -le 808 ] || fail "prompt box $box is not centred on x = 400 ($LAST_SHOT)"
[ "$((y + h))" -le 600 ] || fail "prompt box $box runs off the window"

escape_to_exit 0
