# A title picture that is missing or does not load ends the game with
# "Bitmap load failed!", status 1, and one line on stderr naming the file.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder

for breakage in missing empty garbage; do
    note "splash.bmp $breakage"
    case $breakage in
    missing) rm -f "$GAME_DATA/splash.bmp" ;;
    empty) : >"$GAME_DATA/splash.bmp" ;;
    garbage) echo "this is not a picture" >"$GAME_DATA/splash.bmp" ;;
    esac
    : >"$XMESSAGE_LOG"
    start_game
    expect_exit 1
    expect_xmessage "Bitmap load failed!"
    expect_stderr '^infamy: .*splash\.bmp'
    lines=$(grep -c '^infamy:' "$GAME_ERR" || true)
    [ "$lines" = 1 ] || fail "splash.bmp $breakage: $lines 'infamy:' lines on stderr, not 1"
done
