# The command line: --help and --version print to standard output and exit 0,
# an unknown flag or a bad value prints the mistake and where the help is to
# standard error and exits 2, all without a display, so before any window. A
# settings file with mistakes is complained about line by line, and the game
# plays on.
source "$(dirname "$0")/lib.sh"

make_game_folder
unset DISPLAY

start_game --help
expect_exit 0
expect_stdout '^Usage: infamy'
for flag in --fullscreen --windowed '--scale N' --version; do
    grep -qF -- "  $flag " "$GAME_OUT" || fail "--help does not list $flag"
done
expect_stdout "$SETTINGS_FILE"
[ ! -s "$GAME_ERR" ] || fail "--help wrote to standard error: $(cat "$GAME_ERR")"

start_game --version
expect_exit 0
expect_stdout '^infamy [0-9]+\.[0-9]+'

for bad in --bogus '--scale 7' '--scale' '--scale x' 'levels'; do
    # shellcheck disable=SC2086 # the flag and its value are two words
    start_game $bad
    expect_exit 2
    expect_stderr "^Try 'infamy --help'\$"
    ! grep -q 'Usage' "$GAME_ERR" || fail "'$bad' printed the whole help: $(cat "$GAME_ERR")"
    [ ! -s "$GAME_OUT" ] || fail "'$bad' wrote to standard output: $(cat "$GAME_OUT")"
done
expect_stderr "^infamy: unexpected argument 'levels'"

# A settings file full of mistakes: the game starts with its defaults.
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'scale = 9\nsound = loud\nfullscreen = yes please\njust words\n' >"$SETTINGS_FILE"
start_display
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
[ "$WIN_W"x"$WIN_H" = 800x600 ] || fail "a bad settings file gave a ${WIN_W}x$WIN_H window"
escape_to_exit 0
expect_stderr "^infamy: $SETTINGS_FILE:1: bad value '9' for scale"
expect_stderr "^infamy: $SETTINGS_FILE:2: bad value 'loud' for sound \(expected on or off\)"
expect_stderr "^infamy: $SETTINGS_FILE:3: bad value 'yes please' for fullscreen"
expect_stderr "^infamy: $SETTINGS_FILE:4: expected 'name = value'"
expect_no_xmessage
