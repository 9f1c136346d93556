# A pack whose map holds more targets than the game plays opens in the
# editor all the same, told among its findings, and the editor stays: the
# level as it plays is not shown (the game's loader refuses such a list),
# test-play (T) and the search (W) wait for the error to be mended, and
# Escape leaves as ever.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
export XDG_DATA_HOME=$WORK/share
PACK=$XDG_DATA_HOME/infamy/packs/crowd
make_hand_pack "$PACK"
# 400 x 260 cells, every one a troll but the start: 103,999 targets.
"$CONVERT" -size 400x260 xc:'#00ff00' -fill '#ff0000' -draw 'point 2,1' -type TrueColor \
    "BMP3:$PACK/hall.bmp"

start_game --edit crowd
wait_window
# The preview is made before the panel is first drawn.
wait_for "the editor's panel" editor_shown
screenshot editor_crowded
grep -q "Level list is malformed" "$GAME_ERR" && fail "the editor's preview refused the list"
# Test-play and the search are refused by the findings' error, never tried.
key_tap t
key_tap w
escape_to_exit 0
