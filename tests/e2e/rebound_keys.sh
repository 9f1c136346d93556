# Keys bound in the settings file: with run on D and fire on F, --keys lists
# them (the other actions keep the game's keys), and in the first seconds of
# level 1 D runs, scrolling the ground, and F fires shots.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf '# my keys\nbind.fire = F\nbind.run = D\n' >"$SETTINGS_FILE"

keys=$("$GAME_DIR/infamy" --keys 2>"$WORK/keys.stderr") || fail "--keys exited with $?"
[ ! -s "$WORK/keys.stderr" ] || fail "--keys complained: $(cat "$WORK/keys.stderr")"
for line in "bind.run = D" "bind.fire = F" "bind.crouch = UP, DOWN, LCONTROL" "bind.quit = ESC"; do
    grep -qxF "$line" <<<"$keys" || fail "--keys does not list '$line': $keys"
done

start_game
wait_window
TITLE_REGION=$TITLE_ABOVE_CONTROLS
enter_level_one

run_with d
fire_with f

escape_to_exit 0
expect_no_xmessage
[ ! -s "$GAME_ERR" ] || fail "the game complained: $(cat "$GAME_ERR")"
