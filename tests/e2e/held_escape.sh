# Escape on a picture between attempts ends the run at once, as Escape in a
# level does: a short press or a long one, on the abyss, time-up and win
# pictures, ends the game with status 0; no attempt is played after it (its
# set-up is as far as the next one gets), and neither the game-won marker nor
# the table is written.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
# A start high above nothing: each attempt falls for a few seconds, long
# enough for a loaded machine to see the level before the abyss picture.
rows=("..S.........." $(printf '............. %.0s' $(seq 120)))
make_map "$GAME_DATA/pit.bmp" "${rows[@]}"
make_floor_map "$GAME_DATA/floor.bmp"

# Each attempt asks for the level's targets, and says so on standard output.
Attempts() { grep -c "Getting targets list" "$GAME_OUT" || true; }

# picture | prompt colour | the levels (write_levels) | Escape held, in ms
cases=(
    "abyss.bmp|255,0,0|pit.bmp 5 60|40"
    "abyss.bmp|255,0,0|pit.bmp 5 60|1500"
    "time.bmp|0,0,0|floor.bmp 5 8|40"
    "win.bmp|0,0,0|floor.bmp 0 30 floor.bmp 0 30|80"
)
for c in "${cases[@]}"; do
    IFS='|' read -r picture colour levels press <<<"$c"
    # shellcheck disable=SC2086
    write_levels $levels
    start_game
    wait_window
    leave_title
    screen_matches "$GAME_DATA/$picture" 800x490+0+0
    wait_prompt "$GAME_DATA/$picture" "$colour"
    attempts=$(Attempts)
    key_hold Escape "$press"
    expect_exit 0
    note "Escape held $press ms on $picture ended the run"
    [ "$(Attempts)" -le $((attempts + 1)) ] ||
        fail "attempts were played after Escape on $picture: $(Attempts) set up, $attempts before it"
    [ ! -e "$GAME_DATA/gamewon" ] || fail "Escape on $picture wrote the game-won marker"
    [ ! -e "$GAME_DATA/highscores" ] || fail "Escape on $picture wrote a high-score table"
done
expect_no_xmessage
