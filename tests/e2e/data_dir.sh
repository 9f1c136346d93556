# --data-dir DIR and INFAMY_DATA_DIR point the game at another data folder
# (the flag wins, a relative one is taken from where the game is started); a
# folder of the variable that cannot be entered ends the game with "Data
# directory not found!" naming it; a folder of the flag that is no data folder
# is refused before any window.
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

# A folder named by --data-dir that is no data folder is refused before any
# window (without a display, which would end the game with status 1), status
# 2, with one line naming it and what is missing.
: >"$WORK/file"
mkdir "$WORK/empty"
cp -r "$GAME_DATA" "$WORK/partial"
rm "$WORK/partial/font.dat" "$WORK/partial/closing.wav"
while IFS='|' read -r folder said; do
    status=0
    env -u DISPLAY "$GAME_DIR/infamy" --data-dir "$folder" >"$WORK/flag.out" 2>"$WORK/flag.err" || status=$?
    [ "$status" = 2 ] || fail "--data-dir $folder: status $status, not 2: $(cat "$WORK/flag.err")"
    [ "$(cat "$WORK/flag.err")" = "infamy: --data-dir '$folder' $said" ] ||
        fail "--data-dir $folder said '$(cat "$WORK/flag.err")'"
done <<CASES
$WORK/none|cannot be found (No such file or directory)
$WORK/file|is not a folder
$WORK/empty|holds none of the game's data files (font.dat, levels, ...)
$WORK/partial|lacks font.dat and closing.wav of the game's data files
CASES
expect_no_xmessage

# A folder named by INFAMY_DATA_DIR that cannot be entered.
INFAMY_DATA_DIR=$WORK/none start_game
expect_exit 1
expect_xmessage "Data directory not found!"
expect_stderr "cannot enter '$WORK/none/?'"
