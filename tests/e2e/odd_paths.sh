# Installed in a folder with accented letters, or so deep that its path is
# 1,500 characters long, the game still finds its own data beside it: a decoy
# data folder beside every folder above it is never the one used. The player's
# files land in that data folder too.
source "$(dirname "$0")/lib.sh"

start_display
make_fixture_data "$WORK/decoy"

# Folders of at most 120 characters under $WORK, until the game's own path,
# $long/infamy, is 1,500 characters long.
long=$WORK/long
while [ $((${#long} + 7)) -lt 1500 ]; do
    n=$((1500 - 7 - ${#long} - 1))
    [ "$n" -le 120 ] || n=120
    long=$long/$(printf 'd%.0s' $(seq "$n"))
done

for place in "$WORK/x/José/é" "$long"; do
    GAME_DIR=$place
    GAME_DATA=$place/data
    mkdir -p "$place"
    make_game_folder generated
    quiet_level
    above=$(dirname "$place")
    while [ "$above" != "$WORK" ]; do
        ln -sfn "$WORK/decoy" "$above/data"
        above=$(dirname "$above")
    done
    note "the game at a path of $((${#place} + 7)) characters"
    start_game
    wait_window
    screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
    escape_to_exit 0
    expect_no_xmessage
done
