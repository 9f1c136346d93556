# Broken data met as a player would bring it: each row breaks one file of a
# fresh copy of the game's data, starts the real game, gets it to where the
# file is read, and checks that the game says what is wrong and ends with the
# right status: the message box, the exit status, one "infamy:" line on stderr
# naming the file, and never a signal, a core dump, a hang or (in a sanitizer
# build) a sanitizer report. State files that are garbage or unreadable are
# no error: the game plays on as if they were empty, and says in one line on
# stderr when one it could not read cannot be stored either. A damaged
# progress file is named in one line on stderr too, and left as it is.
source "$(dirname "$0")/lib.sh"

# A row that has not ended within this bound has hung.
WAIT_LIMIT=${E2E_WAIT_LIMIT:-30}
ulimit -c 0
# A fatal error ends the game without releasing anything, as it should.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

ROW=
fail() {
    echo "FAIL: $SCENARIO: ${ROW:+row '$ROW': }$*" >&2
    exit 1
}

# ------------------------------------------------------------ broken files

# Little-endian words for hand-made image headers.
bytes() { printf "$(printf '\\x%02x' "$@")"; }
le16() { bytes $(($1 & 255)) $((($1 >> 8) & 255)); }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }

# bmp_header WIDTH HEIGHT BITS COMPRESSION COLOURS: a BMP file header and
# information header, then COLOURS grey palette entries; the pixel data follow.
bmp_header() {
    local width=$1 height=$2 bits=$3 compression=$4 colours=$5 i
    printf 'BM'
    le32 0
    le32 0
    le32 $((54 + 4 * colours))
    le32 40
    le32 "$width"
    le32 "$height"
    le16 1
    le16 "$bits"
    le32 "$compression"
    le32 0
    le32 2835
    le32 2835
    le32 "$colours"
    le32 0
    for ((i = 0; i < colours; i++)); do bytes $i $i $i 0; done
}

# A BMP that claims 100000 x 100000 pixels and holds none.
absurd_bmp() { bmp_header 100000 100000 24 0 0 >"$1"; }
# A 4 x 2 RLE8 picture whose first run paints 200 pixels into a 4-pixel line.
rle_overrun_bmp() {
    {
        bmp_header 4 2 8 1 2
        bytes 200 1 0 1
    } >"$1"
}
# A 16 x 0 picture: no rows at all.
flat_bmp() { bmp_header 16 0 24 0 0 >"$1"; }
# The first KEEP bytes of a good picture.
truncated() { head -c "$2" "$PRISTINE/$1" >"$1"; }
put() { printf '%b' "$2" >"$1"; }
# A file of bytes that are no text: NUL, control and high bytes, the same
# every run (its first word must never happen to be a number).
# The won level's bonus counted within 10 s, for a row whose bonus would count
# for a minute.
quick_count() { mkdir -p "$(dirname "$SETTINGS_FILE")" && echo "quick_count = on" >"$SETTINGS_FILE"; }
garbage() { for _ in $(seq 60); do printf "\x89\xfe\x00\x01\x7f\x1b[\xc3(Z\xff"; done >"$1"; }
# An Allegro datafile whose first object is plain data, not a font.
data_not_font() {
    printf 'not a font' >"$WORK/note.txt"
    rm -f "$1"
    (cd "$WORK" && dat -a -t DATA "$GAME_DATA/$1" note.txt >/dev/null)
}
# The font datafile re-stored by the library's tool with compression: -c2
# packs the whole file, -c1 each object.
compressed_font() { dat "$GAME_DATA/font.dat" "$1" >/dev/null; }
# poke FILE OFFSET BYTE...: overwrites bytes of FILE in place.
poke() {
    local file=$1 offset=$2
    shift 2
    bytes "$@" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
# lines N TEXT: TEXT on N lines.
lines() { awk -v n="$1" -v text="$2" 'BEGIN { for (i = 0; i < n; i++) print text }'; }
# A table of one row and then a word of 100 MB.
huge_table() {
    echo BBB 1 >"$1"
    head -c 100000000 /dev/zero | tr '\0' 9 >>"$1"
}
TILES="left.bmp middle.bmp right.bmp"

# ----------------------------------------------------------------- the rows

# NAME | WHEN | STATUS | MESSAGE | STDERR | SETUP (shell, run in data/)
# WHEN says how far the game is taken: "start" (nothing to do), "title"
# (Return dismisses the title picture: the run loads its animations and levels
# and starts the first attempt), "timeup" (the one level runs out of time).
# STDERR is a regular expression for the one "infamy:" line.
ROWS=(
    "splash truncated|start|1|Bitmap load failed!|splash\.bmp|truncated splash.bmp 3000"
    "splash absurd header|start|1|Bitmap load failed!|splash\.bmp|absurd_bmp splash.bmp"
    "splash RLE8 run past the line|start|1|Bitmap load failed!|splash\.bmp|rle_overrun_bmp splash.bmp"
    "time.bmp missing|timeup|1|Bitmap load failed!|time\.bmp|rm time.bmp"
    "time.bmp garbage|timeup|1|Bitmap load failed!|time\.bmp|garbage time.bmp"
    "font.dat missing|start|1|Font load failed!|font\.dat|rm font.dat"
    "font.dat empty|start|1|Font load failed!|font\.dat|: >font.dat"
    "font.dat garbage|start|1|Font load failed!|font\.dat|garbage font.dat"
    "font.dat holds no font|start|1|Font load failed!|font\.dat|data_not_font font.dat"
    "font.dat cut after the title's glyphs|start|1|Font load failed!|font\.dat: the file ends inside object 1 \(4193 bytes\)|truncated font.dat 61"
    "font.dat object count bumped|start|1|Font load failed!|font\.dat: the file ends inside object 2|poke font.dat 11 2"
    "font.dat with no glyph ranges|start|1|Font load failed!|font\.dat: object 1 has 0 glyph ranges|poke font.dat 46 0 0"
    "font.dat range of 2^31 glyphs|start|1|Font load failed!|font\.dat: .* to 2147483647|poke font.dat 49 0 0 0 0 127 255 255 255"
    "font.dat huge first glyph|start|1|Font load failed!|font\.dat: object 1's glyph 32 is 65535 x 65535|poke font.dat 57 255 255 255 255"
    "font.dat nested datafile|start|1|Font load failed!|font\.dat: object 2 is a nested datafile|poke font.dat 11 2; { printf FILE; bytes 0 0 0 4 0 0 0 4 0 0 0 0; } >>font.dat"
    "font.dat packed|start|1|Font load failed!|font\.dat: it is packed|compressed_font -c2"
    "font.dat objects compressed|start|1|Font load failed!|font\.dat: object 1 is compressed|compressed_font -c1"
    "font.dat a FIFO|start|1|Font load failed!|font\.dat: the file is not a regular file|rm font.dat; mkfifo font.dat"
    "shot.wav missing|start|1|Sound load failed!|shot\.wav|rm shot.wav"
    "title.wav truncated|start|1|Sound load failed!|title\.wav': its header says|truncated title.wav 3000"
    "closing.wav garbage|start|1|Sound load failed!|closing\.wav': it is not a RIFF WAVE file|garbage closing.wav"
    "level.wav data chunk past the end|start|1|Sound load failed!|level\.wav': its chunk 'data' says 2147483647 bytes|poke level.wav 40 255 255 255 127"
    "tick.wav 24-bit samples|start|1|Sound load failed!|tick\.wav': its samples are 24-bit|poke tick.wav 34 24 0"

    "animation missing|title|255|Invalid frame count in animation file!|child\.anim|rm child.anim"
    "animation empty|title|255|Invalid frame count in animation file!|child\.anim|: >child.anim"
    "frame count 0|title|255|Invalid frame count in animation file!|child\.anim|put child.anim '0\n'"
    "frame count negative|title|255|Invalid frame count in animation file!|child\.anim|put child.anim '-2\nchild_0.bmp 2\n'"
    "frame count not a number|title|255|Invalid frame count in animation file!|child\.anim|put child.anim 'six\nchild_0.bmp 2\n'"
    "frame count garbage|title|255|Invalid frame count in animation file!|child\.anim|garbage child.anim"
    "later animation, count 0|title|255|Invalid frame count in animation file!|Player_shoot\.anim|put Player_shoot.anim '0\n'"
    "duration negative|title|255|Impossible tic count detected in animation file!|child\.anim|put child.anim '2\nchild_0.bmp 2\nchild_1.bmp -1\n'"
    "duration missing|title|255|Impossible tic count detected in animation file!|child\.anim|put child.anim '1\nchild_0.bmp\n'"
    "duration not a number|title|255|Impossible tic count detected in animation file!|child\.anim|put child.anim '2\nchild_0.bmp two\nchild_1.bmp 2\n'"
    "all durations 0|title|255|Impossible tic count detected in animation file!|child\.anim|put child.anim '2\nchild_0.bmp 0\nchild_1.bmp 0\n'"
    "image name missing at the end|title|1|Bitmap load failed!|child\.anim: frame 2|put child.anim '2\nchild_0.bmp 2\n'"
    "frame count huge|title|1|Bitmap load failed!|child\.anim: frame 2|put child.anim '2000000000\nchild_0.bmp 2\n'"
    "durations past the clock|title|255|Impossible tic count detected in animation file!|child\.anim|put child.anim '3\nchild_0.bmp 2000000000\nchild_1.bmp 2000000000\nchild_2.bmp 2000000000\n'"
    "frame image missing|title|1|Bitmap load failed!|nosuch\.bmp|put child.anim '1\nnosuch.bmp 2\n'"
    "frame image truncated|title|1|Bitmap load failed!|troll_0\.bmp|truncated troll_0.bmp 100"
    "frame image inside a datafile|title|1|Bitmap load failed!|font\.dat#FONT_BMP\.bmp': its name holds '#'|put child.anim '1\nfont.dat#FONT_BMP.bmp 2\n'"
    "frame image a FIFO|title|1|Bitmap load failed!|fifo\.bmp': the file is not a regular file|mkfifo fifo.bmp; put child.anim '1\nfifo.bmp 2\n'"
    "splash a FIFO|start|1|Bitmap load failed!|splash\.bmp': the file is not a regular file|rm splash.bmp; mkfifo splash.bmp"

    "level list missing|title|1|Bitmap load failed!|levels|rm levels"
    "level list empty|title|1|Bitmap load failed!|levels|: >levels"
    "level count missing|title|1|Level list is malformed!|levels|put levels '$TILES\n'"
    "level count not a number|title|1|Level list is malformed!|levels|put levels '$TILES\neight\nfloor.bmp 1 60\n'"
    "level count negative|title|1|Level list is malformed!|levels|put levels '$TILES\n-1\n'"
    "too few level records|title|1|Level list is malformed!|levels|put levels '$TILES\n3\nfloor.bmp 1 60\nfloor.bmp 1 60\n'"
    "kills missing|title|1|Level list is malformed!|levels|put levels '$TILES\n1\nfloor.bmp\n'"
    "kills not a number|title|1|Level list is malformed!|levels|put levels '$TILES\n1\nfloor.bmp many 60\n'"
    "time missing|title|1|Level list is malformed!|levels|put levels '$TILES\n2\nfloor.bmp 1 60\nfloor.bmp 1\n'"
    "time not a number|title|1|Level list is malformed!|levels|put levels '$TILES\n1\nfloor.bmp 1 soon\n'"
    "level list /dev/zero|title|1|Bitmap load failed!|levels: the level list is not a regular file|rm levels; ln -s /dev/zero levels"
    "level list a FIFO|title|1|Bitmap load failed!|levels: the level list is not a regular file|rm levels; mkfifo levels"
    "animation a FIFO|title|255|Invalid frame count in animation file!|old\.anim: the file is not a regular file|rm old.anim; mkfifo old.anim"
    "frames of one image, 50,000 of a million|title|255|Invalid frame count in animation file!|child\.anim: more than 1000 frames|{ echo 1000000; lines 50000 'child_0.bmp 0'; } >child.anim"
    "level list of 60,000 levels|title|1|Level list is malformed!|levels: more than 1000 levels|{ echo $TILES 60000; lines 60000 'floor.bmp 1 60'; } >levels"
    "level of 261,632 targets|title|1|Level list is malformed!|levels: level 1's map 'crowd\.bmp' has 261632 targets, more than 100000|$CONVERT -size 512x512 xc:lime -fill black -draw 'line 0,511 511,511' -fill red -draw 'point 0,511' -type TrueColor BMP3:crowd.bmp; put levels '$TILES\n1\ncrowd.bmp 1 60\n'"
    "level list garbage|title|1|Bitmap load failed!|cannot load image|garbage levels"
    "tile image missing|title|1|Bitmap load failed!|right\.bmp|rm right.bmp"
    "map image missing|title|1|Bitmap load failed!|nosuch\.bmp|put levels '$TILES\n2\nfloor.bmp 1 60\nnosuch.bmp 1 60\n'"
    "middle tile 1 pixel wide|title|1|Tile images must be at least 2 pixels wide!|middle\.bmp|$CONVERT -size 1x16 xc:black -type TrueColor BMP3:middle.bmp"
    "middle tile with no rows|title|1|Bitmap load failed!|middle\.bmp|flat_bmp middle.bmp"
    "map image RLE8 run past the line|title|1|Bitmap load failed!|bad\.bmp|rle_overrun_bmp bad.bmp; put levels '$TILES\n1\nbad.bmp 1 60\n'"
    "map without a start|title|1|Level is missing starting position; cannot play!|level 1|put levels '$TILES\n1\nnostart.bmp 1 60\n'"

    "highscores garbage|won|0|||garbage highscores|[[ \$(head -n 1 highscores) =~ ^AAA\ [0-9]+\ \$ ]]"
    "highscores unreadable|won|0||cannot store the high scores in '.*/highscores': Is a directory|mkdir highscores|[ -d highscores ] && [ -z \"\$(ls -A highscores)\" ]"
    "gamewon garbage|won|0|||garbage gamewon|cmp -s gamewon <(printf 'toggle ')"
    "highscores a FIFO|won|0|||rm -f highscores; mkfifo highscores|[ -f highscores ] && [[ \$(head -n 1 highscores) =~ ^AAA\ [0-9]+\ \$ ]]"
    "gamewon a FIFO|won|0|||rm -f gamewon; mkfifo gamewon|cmp -s gamewon <(printf 'toggle ')"
    "highscores of 100 MB|won|0|||huge_table highscores|[ \$(wc -l <highscores) = 3 ] && [ \$(wc -c <highscores) -lt 70000 ] && [[ \$(head -n 1 highscores) =~ ^AAA\ [0-9]+\ \$ ]]"
    "highscores a symlink|won|0|||mkdir keep; printf 'CCC 5 \\n' >keep/table; ln -s keep/table highscores|[ -L highscores ] && [[ \$(head -n 1 keep/table) =~ ^AAA\ [0-9]+\ \$ ]] && [ \$(ls keep) = table ]"
    "gamewon a symlink|won|0|||mkdir keep; ln -s ../data/keep/marker gamewon|[ -L gamewon ] && cmp -s keep/marker <(printf 'toggle ')"
    "bonuses past the largest score|won|0|||put levels '$TILES\n2\nfloor.bmp 0 2147483647\nfloor.bmp 0 2147483647\n'; quick_count|cmp -s highscores <(printf 'AAA 2147483647 \\n')"
    "gamewon unreadable|won|0||cannot store the game-won marker in '.*/gamewon': Is a directory|mkdir gamewon|[ -d gamewon ] && [ -z \"\$(ls -A gamewon)\" ]"
    "progress written by a won run|won|0|||:|grep -qx 'reached 1' progress && grep -qE '^best 1 seconds (599|600) ' progress"
    "progress garbage|won|0||progress:1: not the game's progress file|garbage progress; cp progress ../progress.was|cmp -s progress ../progress.was"
    "progress damaged at a line|won|0||progress:3: expected .best LEVEL|printf 'infamy-progress 1\\nreached 1\\nbest 1 seconds soon\\n' >progress; cp progress ../progress.was|cmp -s progress ../progress.was"
    "progress a FIFO|won|0||progress: .*not a regular file|mkfifo progress|[ -p progress ]"
    "progress unreadable|won|0||progress|mkdir progress|[ -d progress ] && [ -z \"\$(ls -A progress)\" ]"
)

# ---------------------------------------------------------------- checking

# No signal, no core file, no sanitizer report: whatever the row expects, a
# crash is never an answer.
ExpectNoCrash() {
    local status
    status=$(game_status)
    if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
        fail "the game was killed by signal $(kill -l $((status - 128)))"
    fi
    local cores
    cores=$(find "$GAME_DIR" "$ELSEWHERE" -name 'core*' 2>/dev/null)
    [ -z "$cores" ] || fail "core dump: $cores"
    if grep -aqE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: .*Sanitizer' "$GAME_ERR"; then
        fail "sanitizer report on stderr: $(grep -a -m1 -E 'Sanitizer|runtime error:' "$GAME_ERR")"
    fi
}

# One press of Return, if the game's window is still there to take it.
TapReturnIfRunning() {
    xdotool windowfocus "$GAME_WINDOW" 2>/dev/null || return 0
    xdotool keydown Return
    sleep 0.15
    xdotool keyup Return
    sleep 0.15
}

# The game, as far as WHEN takes it.
StartRow() {
    start_game
    case $1 in
    start) ;;
    title | timeup)
        # Return until the title is left: the game ends on the broken file,
        # or the level shows. A press that lands while a slow start-up has
        # not yet reached the title's key loop is missed.
        wait_window
        local taps=0
        while game_running && [ "$taps" -lt 40 ] &&
            ! hud_shown; do
            TapReturnIfRunning
            taps=$((taps + 1))
        done
        ;;
    won)
        # Title, closing picture, three initials and the table: Return until
        # the game ends, however the presses fall on its screens.
        wait_window
        local taps=0
        while game_running && [ "$taps" -lt 80 ]; do
            TapReturnIfRunning
            taps=$((taps + 1))
        done
        ;;
    *) fail "unknown stage '$1'" ;;
    esac
}

RunRow() {
    local when=$1 status=$2 message=$3 stderr=$4 setup=$5 check=$6
    rm -f "$SETTINGS_FILE"
    rm -rf "$GAME_DATA"
    cp -r "$PRISTINE" "$GAME_DATA"
    if [ "$when" = won ]; then
        # One level won at once: the game-won sequence reads and writes both
        # state files.
        write_levels floor.bmp 0 600
    fi
    (cd "$GAME_DATA" && eval "$setup") || fail "set-up failed: $setup"
    : >"$XMESSAGE_LOG"
    StartRow "$when"
    expect_exit "$status"
    ExpectNoCrash
    local lines
    lines=$(grep -ac '^infamy:' "$GAME_ERR" || true)
    if [ -z "$message" ] && [ -z "$stderr" ]; then
        expect_no_xmessage
        [ "$lines" = 0 ] || fail "an error line on stderr: $(grep -a '^infamy:' "$GAME_ERR")"
    elif [ -z "$message" ]; then
        # Played past, but a file the game could not store is said.
        expect_no_xmessage
        [ "$lines" = 1 ] || fail "$lines 'infamy:' lines on stderr, not 1: $(grep -a '^infamy:' "$GAME_ERR")"
        grep -a '^infamy:' "$GAME_ERR" | grep -aqE -- "$stderr" ||
            fail "the stderr line does not name '$stderr': $(grep -a '^infamy:' "$GAME_ERR")"
    else
        expect_xmessage "$message"
        local boxes
        boxes=$(grep -c . "$XMESSAGE_LOG" || true)
        [ "$boxes" -eq 1 ] || fail "$boxes message boxes: $(cat "$XMESSAGE_LOG")"
        [ "$lines" = 1 ] || fail "$lines 'infamy:' lines on stderr, not 1"
        grep -a '^infamy:' "$GAME_ERR" | grep -aqE -- "$stderr" ||
            fail "the stderr line does not name '$stderr': $(grep -a '^infamy:' "$GAME_ERR")"
    fi
    if [ -n "$check" ]; then
        (cd "$GAME_DATA" && eval "$check") || fail "after the game, this does not hold: $check"
    fi
    if ls "$GAME_DATA" | grep -q '\.tmp$'; then
        fail "a temporary file was left in data/: $(ls "$GAME_DATA" | grep '\.tmp$')"
    fi
}

# ------------------------------------------------------------------ driving

start_display
make_game_folder generated
PRISTINE=$WORK/pristine
mv "$GAME_DATA" "$PRISTINE"
GAME_DATA=$PRISTINE
make_floor_map "$PRISTINE/floor.bmp"
make_map "$PRISTINE/nostart.bmp" \
    "............" \
    "############"
# One level that runs out of time a second after it starts: the stage
# "timeup" reaches the time-up picture.
write_levels floor.bmp 1 1
GAME_DATA=$GAME_DIR/data

# BAD_INPUT_ROWS, a regular expression, runs only the rows whose names match it.
for row in "${ROWS[@]}"; do
    IFS='|' read -r ROW when status message stderr setup check <<<"$row"
    [[ $ROW =~ ${BAD_INPUT_ROWS:-.} ]] || continue
    RunRow "$when" "$status" "$message" "$stderr" "$setup" "$check"
    note "ok: $ROW${message:+: $(grep -a '^infamy:' "$GAME_ERR" | head -c 150)}"
done
ROW=
