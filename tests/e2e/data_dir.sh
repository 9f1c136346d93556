# --data-dir DIR and INFAMY_DATA_DIR point the game at another data folder
# (the flag wins, a relative one is taken from where the game is started); a
# folder that cannot be entered ends the game with "Data directory not found!"
# naming it.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
# A copy of the data with another title picture.
cp -r "$GAME_DATA" "$WORK/mod"
make_fixture_data "$WORK/fixture"
cp "$WORK/fixture/splash.bmp" "$WORK/mod/splash.bmp"
mod_title=$WORK/mod/splash.bmp

TitleOf() {
    wait_window
    screen_matches "$1" "$ABOVE_PROMPT"
    escape_to_exit 0
    expect_no_xmessage
}

start_game --data-dir "$WORK/mod"
TitleOf "$mod_title"
start_game "$GAME_DIR/infamy" --data-dir=../mod
TitleOf "$mod_title"
INFAMY_DATA_DIR=$WORK/mod start_game
TitleOf "$mod_title"
INFAMY_DATA_DIR=$WORK/none start_game --data-dir "$WORK/mod"
TitleOf "$mod_title"
INFAMY_DATA_DIR= start_game
TitleOf "$GAME_DATA/splash.bmp"

start_game --data-dir "$WORK/none"
expect_exit 1
expect_xmessage "Data directory not found!"
expect_stderr "cannot enter '$WORK/none'"
