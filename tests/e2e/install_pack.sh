# A pack is shared as a zip: written with --write-pack, installed with
# --install-pack among the player's packs, and played by its name in the real
# window. A zip with a name that leaves its folder installs nothing, and
# neither does one whose pack fails the checker.
source "$(dirname "$0")/lib.sh"

start_display
make_game_folder generated
export XDG_DATA_HOME=$WORK/share
PACKS=$XDG_DATA_HOME/infamy/packs
make_hand_pack "$WORK/castle"

start_game --pack "$WORK/castle" --write-pack "$WORK/castle.zip"
expect_exit 0
expect_stdout "^infamy: wrote 'The Castle' to $WORK/castle\.zip\$"
start_game --install-pack "$WORK/castle.zip"
expect_exit 0
expect_stdout "^infamy: installed 'The Castle' in $PACKS/castle: play it with infamy --pack castle\$"
for file in pack.txt levels hall.bmp left.bmp middle.bmp right.bmp; do
    cmp -s "$WORK/castle/$file" "$PACKS/castle/$file" || fail "$file is not installed as it was written"
done
[ "$(ls -A "$PACKS")" = castle ] || fail "the packs folder holds $(ls -A "$PACKS")"

start_game --pack castle
wait_window
leave_title
wait_for "the installed pack's blue floor" pack_floor_shown
key_tap Escape
expect_exit 0

# A name that leads out of the pack's folder: nothing is written anywhere.
mkdir -p "$WORK/evil/in"
cp "$WORK/castle/"* "$WORK/evil/in/"
echo "written outside" >"$WORK/evil/outside.txt"
(cd "$WORK/evil/in" && zip -q ../../evil.zip pack.txt levels hall.bmp left.bmp middle.bmp right.bmp ../outside.txt)
start_game --install-pack "$WORK/evil.zip"
expect_exit 1
expect_stderr "^infamy: $WORK/evil\.zip: entry '\.\./outside\.txt' leads out of the pack's folder\$"
[ "$(ls -A "$PACKS")" = castle ] || fail "the packs folder holds $(ls -A "$PACKS") after a refused archive"
[ ! -e "$XDG_DATA_HOME/infamy/outside.txt" ] || fail "the archive's file was written outside the packs"

# A pack whose level names a map it does not hold fails the checker.
mkdir -p "$WORK/unsound"
cp "$WORK/castle/"* "$WORK/unsound/"
printf 'left.bmp middle.bmp right.bmp\n1\nnomap.bmp 1 200\n' >"$WORK/unsound/levels"
(cd "$WORK/unsound" && zip -q ../unsound.zip ./*)
start_game --install-pack "$WORK/unsound.zip"
expect_exit 1
expect_stderr "^unsound\.zip/levels:3: error: level 1: map 'nomap\.bmp' is missing\$"
expect_stderr "^infamy: $WORK/unsound\.zip: the pack has problems, told above: it is not installed\$"
[ "$(ls -A "$PACKS")" = castle ] || fail "the packs folder holds $(ls -A "$PACKS") after an unsound pack"
