# Shared helpers of the end-to-end scenarios: the real game in its own Xvfb
# display, driven by real key presses and checked by screenshots, exit status
# and the files it writes. A scenario sources this file and is a few lines:
#
#   source "$(dirname "$0")/lib.sh"
#   start_display; make_game_folder; start_game; wait_window
#   screen_matches "$GAME_DATA/splash.bmp"; key_tap Return; expect_exit 0
#
# Every scenario gets its own display and temporary folder, so any number may
# run at once. Waits poll a condition with a generous bound (E2E_WAIT_LIMIT,
# 60 s by default): a loaded machine is slow, never wrong. See docs/testing.md.
#
# Run on its own (`bash lib.sh`) the file checks its own image helpers.

set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
INFAMY_SOURCE=${INFAMY_SOURCE:-$(cd "$E2E_DIR/../.." && pwd)}
# Evidence of a failure is kept in the build folder that CTest names.
E2E_KEEP=${INFAMY_BUILD:+$INFAMY_BUILD/e2e-failures}
E2E_KEEP=${E2E_KEEP:-${TMPDIR:-/tmp}/infamy-e2e-failures}
INFAMY_BUILD=${INFAMY_BUILD:-$INFAMY_SOURCE/build}
SCENARIO=$(basename "$0" .sh)

# Real ImageMagick; /usr/local/bin may hold a stand-in of the same name.
IMPORT=/usr/bin/import
CONVERT=/usr/bin/convert
COMPARE=/usr/bin/compare

WAIT_LIMIT=${E2E_WAIT_LIMIT:-60}
WINDOW_TITLE='^Infamy$'
# The game draws in 16-bit colour (5 or 6 bits a channel), so a pixel on the
# screen may be up to 8 levels off the picture it came from.
FUZZ=${E2E_FUZZ:-6%}
# Pixels allowed to differ beyond FUZZ when a screen is said to match.
MATCH_SLACK=${E2E_MATCH_SLACK:-0}
KEY_HOLD_MS=150

WORK=$(mktemp -d "${TMPDIR:-/tmp}/infamy-e2e-$SCENARIO.XXXXXX")
GAME_DIR=$WORK/game
GAME_DATA=$GAME_DIR/data
ELSEWHERE=$WORK/elsewhere # the directory the game is started from
GAME_OUT=$WORK/game.stdout
GAME_ERR=$WORK/game.stderr
GAME_STATUS_FILE=$WORK/game.status
GAME_PID_FILE=$WORK/game.pid
XMESSAGE_LOG=$WORK/xmessage.log
SHOTS=$WORK/shots
GAME_STARTED=0
GAME_RUNNER=
GAME_KILLED=0
GAME_WINDOW=
GAME_FULLSCREEN=0
# Where the game's 800 x 600 frame lands in the window, WxH+X+Y: all of it
# in a plain window, scaled in a larger window or fullscreen.
FRAME_PLACE=800x600+0+0
XVFB_PID=
LAST_SHOT=
SHOT_COUNT=0
E2E_START=$SECONDS
mkdir -p "$ELSEWHERE" "$SHOTS" "$WORK/bin" "$WORK/tmp"
# The game's settings file is the scenario's own, never the developer's.
export XDG_CONFIG_HOME=$WORK/config
SETTINGS_FILE=$XDG_CONFIG_HOME/infamy/settings.cfg
# So is its sound: the ALSA library reads $XDG_CONFIG_HOME/alsa/asoundrc, and
# by default the game plays into ALSA's null device, heard by nobody, on any
# machine. sound_capture and no_sound_device change that.
ASOUNDRC=$XDG_CONFIG_HOME/alsa/asoundrc
SOUND_CAPTURE=$WORK/sound.raw
mkdir -p "$(dirname "$ASOUNDRC")"
echo 'pcm.!default { type null }' >"$ASOUNDRC"
: >"$XMESSAGE_LOG"

# ---------------------------------------------------------------- reporting

note() { echo "[$SCENARIO +$((SECONDS - E2E_START))s] $*" >&2; }

# now_ms: the wall clock in milliseconds, to time what the game took.
now_ms() { date +%s%3N; }

# Ends the scenario as failed; on_exit prints what the game said and keeps
# the screenshots.
fail() {
    echo "FAIL: $SCENARIO: $*" >&2
    exit 1
}

DumpDiagnostics() {
    local f
    for f in "$GAME_OUT" "$GAME_ERR" "$XMESSAGE_LOG"; do
        echo "---- $(basename "$f") ----" >&2
        if [ -s "$f" ]; then
            cat "$f" >&2
            echo >&2
        else
            echo "(empty)" >&2
        fi
    done
    if [ "$GAME_KILLED" = 1 ]; then
        echo "---- the game was still running and was stopped by the test" >&2
    elif [ -s "$GAME_STATUS_FILE" ]; then
        echo "---- game exit status: $(cat "$GAME_STATUS_FILE")" >&2
    fi
    # The temporary folder goes; the evidence is kept in the build folder.
    local keep=$E2E_KEEP/$SCENARIO
    if rm -rf "$keep" 2>/dev/null && mkdir -p "$keep" 2>/dev/null; then
        cp -r "$SHOTS" "$GAME_OUT" "$GAME_ERR" "$XMESSAGE_LOG" "$keep"/ 2>/dev/null || true
        echo "---- screenshots and logs kept in $keep ($SHOTS/ above is $keep/shots/)" >&2
    fi
}

# skip REASON: ends the scenario as skipped (CTest's status 77), on a
# machine that cannot run it.
E2E_SKIPPED=0
skip() {
    echo "SKIPPED: $SCENARIO: $*" >&2
    E2E_SKIPPED=1
    exit 77
}

on_exit() {
    local status=$1
    stop_game
    stop_display
    if [ "$E2E_SKIPPED" = 1 ]; then
        :
    elif [ "$status" -ne 0 ]; then
        DumpDiagnostics
        echo "FAILED: $SCENARIO after $((SECONDS - E2E_START)) s (status $status)" >&2
    else
        echo "PASSED: $SCENARIO in $((SECONDS - E2E_START)) s" >&2
    fi
    rm -rf "$WORK"
}
trap 'on_exit $?' EXIT
# A scenario stopped by a signal (Ctrl-C, a killed test run) cleans up too:
# bash runs the EXIT trap only when the signal itself is trapped.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# ------------------------------------------------------------------ waiting

# wait_for [-t SECONDS] DESCRIPTION COMMAND...: polls COMMAND until it
# succeeds. Fails after the bound, or at once when the game has exited and
# the condition still does not hold, since nothing will change any more.
# A predicate may leave what it last saw in WAIT_SEEN for the failure message.
wait_for() {
    local limit=$WAIT_LIMIT
    if [ "$1" = "-t" ]; then
        limit=$2
        shift 2
    fi
    local what=$1
    shift
    local deadline=$((SECONDS + limit))
    WAIT_SEEN=
    while :; do
        if "$@"; then
            return 0
        fi
        if [ "$GAME_STARTED" = 1 ] && ! game_running; then
            "$@" && return 0
            fail "the game exited (status $(game_status)) while waiting for $what${WAIT_SEEN:+; $WAIT_SEEN}"
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "timed out after ${limit} s waiting for $what${WAIT_SEEN:+; $WAIT_SEEN}"
        fi
        sleep 0.1
    done
}

# wait_file PATH [REGEX]: waits until PATH exists and, with REGEX, until a
# line of it matches (grep -E).
wait_file() {
    local path=$1 regex=${2:-}
    if [ -z "$regex" ]; then
        wait_for "file $path" test -e "$path"
    else
        wait_for "file $path with a line matching '$regex'" grep -qE -- "$regex" "$path"
    fi
}

# ------------------------------------------------------------------ display

# start_display [WxH] [DEPTH]: starts Xvfb with a screen of WxH (default
# 1024x768) and DEPTH bits (default 24) on the first free display number (the
# server picks it itself, so parallel scenarios never race for one) and
# exports DISPLAY.
start_display() {
    local numfile=$WORK/display size=${1:-1024x768} depth=${2:-24}
    : >"$numfile"
    Xvfb -displayfd 3 -screen 0 "${size}x$depth" -nolisten tcp -noreset \
        3>"$numfile" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local deadline=$((SECONDS + WAIT_LIMIT))
    # The number arrives, newline-terminated, once the server accepts clients.
    until grep -q '^[0-9][0-9]*$' "$numfile"; do
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
        [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for Xvfb"
        sleep 0.05
    done
    DISPLAY=":$(cat "$numfile")"
    export DISPLAY
    note "display $DISPLAY"
}

stop_display() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}

# ---------------------------------------------------------- xmessage stub

# Under X11 the game's message box runs xmessage and waits for an answer.
# The stub records the message and answers OK (status 101, as xmessage does
# for "-buttons OK:101"), so the game goes on as if a player had clicked it.
InstallXmessageStub() {
    cat >"$WORK/bin/xmessage" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>'$XMESSAGE_LOG'
exit 101
EOF
    chmod +x "$WORK/bin/xmessage"
    export PATH="$WORK/bin:$PATH"
}
InstallXmessageStub

# expect_xmessage TEXT: the game showed TEXT in a message box.
expect_xmessage() {
    grep -qF -- "$1" "$XMESSAGE_LOG" || fail "no message box with \"$1\" (xmessage log: $XMESSAGE_LOG)"
}

expect_no_xmessage() {
    [ ! -s "$XMESSAGE_LOG" ] || fail "unexpected message box: $(cat "$XMESSAGE_LOG")"
}

# ------------------------------------------------------------- game folder

# A data folder just big enough for the title screen: a font whose glyphs
# are boxes and a picture with a gradient, a red block and a magenta (masked)
# square; the bottom band is light, so black text on it shows. Three grey
# wall tiles are there for write_levels; animations are not.
make_fixture_data() {
    local dir=$1
    mkdir -p "$dir"
    # An 8 x 8 BIOS font: 256 glyphs of 8 bytes; a box, the space blank.
    local glyph c
    {
        for c in $(seq 0 255); do
            if [ "$c" -eq 32 ]; then
                glyph='\0\0\0\0\0\0\0\0'
            else
                glyph='\0\176\176\176\176\176\176\0'
            fi
            printf '%b' "$glyph"
        done
    } >"$WORK/boxes.fnt"
    (cd "$WORK" && dat -a -t FONT "$dir/font.dat" boxes.fnt >/dev/null) ||
        fail "could not make the fixture font with Allegro's dat tool"
    "$CONVERT" -size 800x600 gradient:'#203060-#e0d080' \
        -fill '#c03020' -draw 'rectangle 100,100 300,250' \
        -fill '#30a040' -draw 'rectangle 600,300 760,420' \
        -fill '#ff00ff' -draw 'rectangle 500,100 540,140' \
        -type TrueColor "BMP3:$dir/splash.bmp"
    # The sounds are the build's: the game loads them all at start-up.
    cp "$INFAMY_BUILD"/data/*.wav "$dir"/ 2>/dev/null ||
        fail "no sounds in $INFAMY_BUILD/data (build first)"
    local tile
    for tile in left middle right; do
        "$CONVERT" -size 16x16 xc:'#505050' -type TrueColor "BMP3:$dir/$tile.bmp"
    done
}

# make_map FILE ROW...: a level map (or any small picture) with one pixel per
# character: '#' black (wall), 'S' red (start), 'T' green (troll), 'C' cyan
# (child), 'O' yellow (old man), 'm' magenta, '.' white (empty).
make_map() {
    local file=$1
    shift
    local width=${#1} height=$# row i c
    {
        echo "P3 $width $height 255"
        for row in "$@"; do
            [ "${#row}" -eq "$width" ] || fail "make_map $file: rows of unequal length"
            for ((i = 0; i < width; i++)); do
                c=${row:i:1}
                case $c in
                '#') echo "0 0 0" ;;
                S) echo "255 0 0" ;;
                T) echo "0 255 0" ;;
                C) echo "0 255 255" ;;
                O) echo "255 255 0" ;;
                m) echo "255 0 255" ;;
                .) echo "255 255 255" ;;
                *) fail "make_map $file: unknown cell '$c'" ;;
                esac
            done
        done
    } >"$WORK/map.ppm"
    "$CONVERT" "$WORK/map.ppm" -type TrueColor "BMP3:$file"
}

# write_levels MAP KILLS SECONDS [MAP KILLS SECONDS]...: replaces the game's
# level list with these levels, on the tiles left.bmp, middle.bmp and
# right.bmp of $GAME_DATA, without the shipped levels' acts: white behind
# them. Maps are names inside $GAME_DATA.
write_levels() {
    [ $(($# % 3)) -eq 0 ] || fail "write_levels: give MAP KILLS SECONDS for each level"
    # The shipped levels' acts, names and hints are not these levels'.
    rm -f "$GAME_DATA/acts" "$GAME_DATA/names" "$GAME_DATA/hints"
    {
        echo "left.bmp middle.bmp right.bmp"
        echo $(($# / 3))
        while [ $# -gt 0 ]; do
            echo "$1 $2 $3"
            shift 3
        done
    } >"$GAME_DATA/levels"
}

# make_floor_map FILE: a map in which the player stands on a floor and
# nothing else is there.
make_floor_map() {
    make_map "$1" \
        "............" \
        "..S........." \
        "############"
}

# make_pit_map FILE: a start above nothing (a lone wall far off): the player
# falls into the abyss at once.
make_pit_map() {
    make_map "$1" \
        "..............................." \
        "..S............................" \
        "..............................." \
        "..............................#"
}

# make_troll_map FILE: a floor with one troll in front of the player, won by
# a shot. The troll walks a ledge of its own, at whose ends it turns, so
# however late a loaded machine's test fires, it is still in reach.
make_troll_map() {
    make_map "$1" \
        "..............................." \
        "..S.....T......................" \
        "..............................." \
        "######.###....................."
}

# make_hand_pack DIR: a level pack made by hand in DIR, as a modder makes
# one: blue tiles of its own, one level (200 s) and a pack.txt naming it "The
# Castle". The level's troll walks a floor of its own close ahead of the
# player, which it cannot leave, and the player has ten cells of floor behind
# him: on a machine so slow that shots expire after a short flight, and
# however late the fire key goes down, the troll is hit before the recoil
# takes him off his floor.
make_hand_pack() {
    local pack=$1 tile
    mkdir -p "$pack"
    for tile in left middle right; do
        "$CONVERT" -size 32x32 xc:'#0000ff' -type TrueColor "BMP3:$pack/$tile.bmp"
    done
    make_map "$pack/hall.bmp" \
        "..............................." \
        "..........S...T................" \
        "..............................." \
        "############.####.............."
    printf 'left.bmp middle.bmp right.bmp\n1\nhall.bmp 1 200\n' >"$pack/levels"
    printf 'name = The Castle\nauthor = Someone\n' >"$pack/pack.txt"
}
# The floor of make_hand_pack's level, blue in the window: a predicate.
pack_floor_shown() { region_has_colour 800x160+0+440 0,0,255 2000; }

# quiet_level: the game's levels become one level in which the player stands
# on a floor and nothing comes, for 600 s: somewhere to go after the title.
quiet_level() {
    make_floor_map "$GAME_DATA/quiet.bmp"
    write_levels quiet.bmp 1 600
}

# make_late_troll_levels: the game's levels become two. Level 1 (20 s): a
# long floor, the start on it, one troll far ahead on a platform four cells
# up, out of reach until the player has run a little; level 2 (600 s): a
# quiet floor to reach. A run that stands still first wins level 1 late.
make_late_troll_levels() {
    make_map "$GAME_DATA/one.bmp" \
        "$(LateTrollRow)" \
        "$(LateTrollRow ........................................T)" \
        "$(LateTrollRow)" \
        "$(LateTrollRow ......................................######)" \
        "$(LateTrollRow)" \
        "$(LateTrollRow)" \
        "$(LateTrollRow ..............S)" \
        "$(LateTrollRow '' | tr . '#')"
    make_floor_map "$GAME_DATA/two.bmp"
    write_levels one.bmp 1 20 two.bmp 1 600
}
LateTrollRow() { printf "%-70s" "${1:-}" | tr ' ' .; }

# make_game_folder [auto|generated|fixture]: the game binary in $GAME_DIR
# with a data folder $GAME_DATA beside it, to break or add files at will.
# "generated" copies the build's data folder without the state files the game
# writes, "fixture" makes the tiny one above; "auto" (the default) takes the
# generated data when it is there.
make_game_folder() {
    local kind=${1:-auto}
    local built=$INFAMY_BUILD/data
    if [ "$kind" = auto ]; then
        kind=fixture
        [ -f "$built/font.dat" ] && [ -f "$built/splash.bmp" ] && kind=generated
    fi
    [ -x "$INFAMY_BUILD/infamy" ] || fail "no game at $INFAMY_BUILD/infamy (build first)"
    rm -rf "$GAME_DIR"
    mkdir -p "$GAME_DIR"
    cp "$INFAMY_BUILD/infamy" "$GAME_DIR/"
    case $kind in
    generated)
        cp -r "$built" "$GAME_DATA"
        # State that a played build left behind would change the game.
        rm -f "$GAME_DATA/highscores" "$GAME_DATA/gamewon" "$GAME_DATA/progress" \
            "$GAME_DATA/assisted" "$GAME_DATA/statistics" "$GAME_DATA/splits" \
            "$GAME_DATA/best-run.demo"
        ;;
    fixture) make_fixture_data "$GAME_DATA" ;;
    *) fail "make_game_folder: unknown kind '$kind'" ;;
    esac
    note "game folder with $kind data"
}

# ------------------------------------------------------------------- demos

# recorded_ends DEMO: the ends of the attempts DEMO holds that a playback
# prints ("time up 0": how, and the score after), one a line; an attempt left
# with Escape is not printed.
recorded_ends() {
    sed -nE 's/^end won score ([0-9]+)$/won \1/p; s/^end time score ([0-9]+)$/time up \1/p;
             s/^end abyss score ([0-9]+)$/fell into the abyss \1/p' "$1"
}
# played_ends FILE: the ends of the attempts a playback printed into FILE.
played_ends() { sed -nE 's/^attempt [0-9]+, level [0-9]+: (.*), score ([0-9]+)$/\1 \2/p' "$1"; }

# ------------------------------------------------------------ game process

# start_game [PATH] [ARG...]: starts the game in the background from
# $ELSEWHERE, never from its own folder, with the ARGs on its command line.
# PATH (a first argument with a '/') defaults to $GAME_DIR/infamy; give a
# symlink to check the game finds its data through it.
start_game() {
    local exe=$GAME_DIR/infamy
    if [ $# -gt 0 ] && [[ $1 == */* ]]; then
        exe=$1
        shift
    fi
    rm -f "$GAME_STATUS_FILE" "$GAME_PID_FILE"
    (
        cd "$ELSEWHERE"
        # What the game keeps for a while (the editor's scratch folder) goes
        # with the scenario's folder, even when the game is stopped mid-way.
        export TMPDIR=$WORK/tmp
        "$exe" "$@" </dev/null >"$GAME_OUT" 2>"$GAME_ERR" &
        echo $! >"$GAME_PID_FILE"
        status=0
        wait $! || status=$?
        echo "$status" >"$GAME_STATUS_FILE.tmp"
        mv "$GAME_STATUS_FILE.tmp" "$GAME_STATUS_FILE"
    ) &
    GAME_RUNNER=$!
    GAME_STARTED=1
    GAME_WINDOW=
    while [ ! -s "$GAME_PID_FILE" ]; do sleep 0.01; done
    note "game started ($exe${*:+ $*}, pid $(cat "$GAME_PID_FILE"))"
}

game_running() { [ ! -e "$GAME_STATUS_FILE" ]; }

# The exit status, or "none" while it runs.
game_status() { if [ -e "$GAME_STATUS_FILE" ]; then cat "$GAME_STATUS_FILE"; else echo none; fi; }

stop_game() {
    if [ "$GAME_STARTED" = 1 ] && game_running && [ -s "$GAME_PID_FILE" ]; then
        kill "$(cat "$GAME_PID_FILE")" 2>/dev/null || true
        GAME_KILLED=1
    fi
    GAME_STARTED=0
    if [ -n "$GAME_RUNNER" ]; then
        wait "$GAME_RUNNER" 2>/dev/null || true
        GAME_RUNNER=
    fi
}

# expect_exit STATUS: waits for the game to end and checks its exit status.
expect_exit() {
    local expected=$1
    local deadline=$((SECONDS + WAIT_LIMIT))
    while game_running; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the game did not exit within $WAIT_LIMIT s (expected status $expected)"
        sleep 0.1
    done
    local status
    status=$(game_status)
    if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
        fail "the game was killed by signal $(kill -l $((status - 128))) (expected status $expected)"
    fi
    [ "$status" = "$expected" ] || fail "the game exited with status $status, expected $expected"
    GAME_STARTED=0
    note "game exited with status $status"
}

# close_to_exit [STATUS]: presses the window's close button (a
# WM_DELETE_WINDOW request, as a window manager sends it) and expects the
# game to end with STATUS (default 0); CLOSE_MS is how long it took, from the
# request to the exit.
close_to_exit() {
    [ -n "$GAME_WINDOW" ] || fail "close_to_exit before wait_window"
    local helper=$INFAMY_BUILD/tests/infamy-close-request started
    [ -x "$helper" ] || fail "no $helper (build first)"
    started=$(now_ms)
    "$helper" "$GAME_WINDOW" || fail "could not send the close request to window $GAME_WINDOW"
    expect_exit "${1:-0}"
    CLOSE_MS=$(($(now_ms) - started))
    note "closed in $CLOSE_MS ms"
}

# escape_to_exit [STATUS]: presses Escape until the game ends and checks its
# status (default 0). A press leaves a picture screen; the game sees no more
# of that press, so a later one ends the run.
escape_to_exit() {
    local deadline=$((SECONDS + WAIT_LIMIT))
    while game_running; do
        [ "$SECONDS" -lt "$deadline" ] || fail "Escape did not end the game within $WAIT_LIMIT s"
        # The window goes as the game ends: a press that misses it is no fault.
        # Fullscreen, the game holds the keyboard itself.
        if [ "$GAME_FULLSCREEN" = 1 ] || timeout 10 xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null; then
            xdotool keydown Escape 2>/dev/null || true
            sleep "$(printf '%d.%03d' $((KEY_HOLD_MS / 1000)) $((KEY_HOLD_MS % 1000)))"
            xdotool keyup Escape 2>/dev/null || true
        fi
    done
    expect_exit "${1:-0}"
}

# expect_stderr / expect_stdout REGEX: a line of the game's output matches.
expect_stderr() { grep -qE -- "$1" "$GAME_ERR" || fail "no line of stderr matches '$1'"; }
expect_stdout() { grep -qE -- "$1" "$GAME_OUT" || fail "no line of stdout matches '$1'"; }
# game_stdout_has REGEX: a line the game wrote to stdout matches. A predicate.
game_stdout_has() { grep -qE -- "$1" "$GAME_OUT"; }

# ------------------------------------------------------------------- sound

# What the library's ALSA driver writes: unsigned 16-bit stereo at 44100 Hz.
SOUND_RATE=44100
SOUND_FRAME_BYTES=4

# sound_capture: what the game plays from now on is written to $SOUND_CAPTURE
# (ALSA's file plugin over its null device), for sound_rms to measure.
sound_capture() {
    rm -f "$SOUND_CAPTURE"
    printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "raw" }\n' \
        "$SOUND_CAPTURE" >"$ASOUNDRC"
}

# no_sound_device: the default device is a sound card that is not there.
no_sound_device() { echo 'pcm.!default { type hw; card 31 }' >"$ASOUNDRC"; }

# The bytes captured so far (0 before the game opens the device).
captured_bytes() { if [ -e "$SOUND_CAPTURE" ]; then stat -c %s "$SOUND_CAPTURE"; else echo 0; fi; }

# sound_bytes SECONDS: the bytes of SECONDS (a decimal) of captured sound.
sound_bytes() { awk -v s="$1" -v r=$SOUND_RATE -v f=$SOUND_FRAME_BYTES 'BEGIN { printf "%d", int(s * r + 0.5) * f }'; }

# captured_slice FROM SECONDS: SECONDS of the captured sound from byte FROM on.
captured_slice() {
    dd if="$SOUND_CAPTURE" bs=64K iflag=skip_bytes,count_bytes skip="$1" \
        count="$(sound_bytes "$2")" status=none
}

# sound_rms FROM SECONDS: the RMS amplitude (0 to 1) of SECONDS of captured
# sound from byte FROM on.
sound_rms() {
    captured_slice "$1" "$2" | sox -t raw -r $SOUND_RATE -e unsigned -b 16 -c 2 - -n stat 2>&1 |
        sed -n 's/^RMS *amplitude: *//p'
}

# wait_captured BYTES: waits until the capture holds BYTES.
CapturedAtLeast() {
    WAIT_SEEN="$(captured_bytes) bytes of sound captured"
    [ "$(captured_bytes)" -ge "$1" ]
}
wait_captured() { wait_for "$1 bytes of captured sound" CapturedAtLeast "$1"; }

# Quieter than any sound the game makes; louder than silence.
SOUND_SILENCE_RMS=0.0005
# How far from silence (32768) a sample must stray to be the start of a sound.
SOUND_ONSET=300

# shot_sound_level: the game's levels become one long floor, long enough for
# the recoil of a few shots (the player slides back with each, with nothing
# to stop him) to leave him on it, with nothing on it; and the music is
# turned down to 0 in the settings file, so the level is silent but for the
# effects.
shot_sound_level() {
    local air floor
    air=$(printf '%64s' '' | tr ' ' .)
    floor=$(printf '%64s' '' | tr ' ' '#')
    make_map "$GAME_DATA/long.bmp" "$air" "${air:0:56}S${air:0:7}" "$floor"
    write_levels long.bmp 1 600
    mkdir -p "$(dirname "$SETTINGS_FILE")"
    printf 'music_volume = 0\n' >"$SETTINGS_FILE"
}

# The normalised correlation of what is heard with the piece that plays
# (near 1), and at most with any other (about 0.2 between the game's pieces).
MUSIC_SAME=0.9
MUSIC_OTHER=0.5

# expect_music WHAT PIECE [OTHER...]: two seconds of what plays, once the
# piece before has faded out and this one in, are the music of PIECE, a WAV
# file of $GAME_DATA, and of none of the OTHERs (infamy-sound-match).
expect_music() {
    local what=$1 piece=$2 from heard name score
    shift
    from=$(($(captured_bytes) + $(sound_bytes 1.5)))
    wait_captured $((from + $(sound_bytes 2)))
    heard=$("$INFAMY_BUILD/tests/infamy-sound-match" "$SOUND_CAPTURE" "$from" 2 "${@/#/$GAME_DATA/}")
    note "$what: $(tr '\n' ';' <<<"$heard")"
    while read -r name score _; do
        if [ "$name" = "$piece" ]; then
            louder_than "$score" "$MUSIC_SAME" || fail "$what does not play $piece: $heard"
        else
            quieter_than "$score" "$MUSIC_OTHER" || fail "$what plays $name, not only $piece: $heard"
        fi
    done <<<"$heard"
}

# Half a second of silence at the end of the capture: the last sound has died away.
QuietNow() {
    local at
    at=$(captured_bytes)
    wait_captured $((at + $(sound_bytes 0.3)))
    at=$(($(captured_bytes) - $(sound_bytes 0.3)))
    quieter_than "$(sound_rms "$at" 0.3)" "$SOUND_SILENCE_RMS"
}

# shot_sound_delay: in a level of shot_sound_level, once it is silent, presses
# Space and sets SHOT_DELAY_MS to how long after the press the shot's sound
# was written out. The null device takes sound as fast as the library mixes
# it, which is not the pace of a sound card, so the delay is the time the
# capture took to reach the sound, at the pace it was written after the press.
shot_sound_delay() {
    wait_for "silence in the level" QuietNow
    focus_game
    local pressed pressed_ms written written_ms onset
    pressed=$(captured_bytes)
    pressed_ms=$(now_ms)
    xdotool keydown space
    wait_captured $((pressed + $(sound_bytes 0.5)))
    written=$(($(captured_bytes) - pressed))
    written_ms=$(($(now_ms) - pressed_ms))
    xdotool keyup space
    onset=$(captured_slice "$pressed" 0.5 | od -An -v -tu2 -w4 |
        awk -v o=$SOUND_ONSET '{ d = $1 - 32768; if (!seen && (d > o || d < -o)) { print NR - 1; seen = 1 } }')
    [ -n "$onset" ] || fail "no shot was heard in the half second after the press"
    SHOT_DELAY_MS=$((onset * SOUND_FRAME_BYTES * written_ms / written))
    note "a shot's sound is written $SHOT_DELAY_MS ms after the press" \
        "($((onset * 1000 / SOUND_RATE)) ms into the stream; $written bytes in $written_ms ms)"
}

# louder_than A B / quieter_than A B: compares two decimals.
louder_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
quieter_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# ------------------------------------------------------------------ window

WindowVisible() {
    GAME_WINDOW=$(xdotool search --onlyvisible --name "$WINDOW_TITLE" 2>/dev/null | head -n 1)
    [ -n "$GAME_WINDOW" ]
}

# fit_frame W H: where the game puts its frame on a W x H screen, as
# WxH+X+Y: the largest 4:3 size that fits, centred.
fit_frame() {
    local w=$1 h=$2 fw fh
    if [ $((w * 600)) -le $((h * 800)) ]; then
        fw=$w fh=$((w * 600 / 800))
    else
        fw=$((h * 800 / 600)) fh=$h
    fi
    echo "${fw}x${fh}+$(((w - fw) / 2))+$(((h - fh) / 2))"
}

# Waits for the game's window to be mapped; sets GAME_WINDOW, the window's
# place on the screen (WIN_X, WIN_Y, WIN_W, WIN_H) and FRAME_PLACE.
wait_window() {
    wait_for "the game window titled '$WINDOW_TITLE'" WindowVisible
    local info
    info=$(xwininfo -id "$GAME_WINDOW")
    WIN_X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    WIN_Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WIN_W=$(sed -n 's/.*Width: *//p' <<<"$info")
    WIN_H=$(sed -n 's/.*Height: *//p' <<<"$info")
    GAME_FULLSCREEN=0
    FRAME_PLACE=$(fit_frame "$WIN_W" "$WIN_H")
    note "window $GAME_WINDOW, ${WIN_W}x$WIN_H+$WIN_X+$WIN_Y, frame at $FRAME_PLACE"
}

WindowExists() {
    GAME_WINDOW=$(xdotool search --name "$WINDOW_TITLE" 2>/dev/null | head -n 1)
    [ -n "$GAME_WINDOW" ]
}

# wait_fullscreen: the game fullscreen, which covers the whole screen with a
# window of its own (the titled one stays unmapped but still takes the close
# request); screenshots are of the whole screen, and keys need no focus.
wait_fullscreen() {
    wait_for "the game's window titled '$WINDOW_TITLE'" WindowExists
    local info
    info=$(xwininfo -root)
    WIN_X=0 WIN_Y=0
    WIN_W=$(sed -n 's/.*Width: *//p' <<<"$info")
    WIN_H=$(sed -n 's/.*Height: *//p' <<<"$info")
    GAME_FULLSCREEN=1
    FRAME_PLACE=$(fit_frame "$WIN_W" "$WIN_H")
    note "fullscreen on ${WIN_W}x$WIN_H, frame at $FRAME_PLACE"
}

# ---------------------------------------------------------------- keyboard

# There is no window manager: the game gets keys once it has the focus.
focus_game() {
    [ -n "$GAME_WINDOW" ] || fail "focus_game before wait_window"
    # Fullscreen, the game holds the keyboard itself.
    [ "$GAME_FULLSCREEN" = 0 ] || return 0
    timeout 10 xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null ||
        xdotool windowfocus "$GAME_WINDOW" || fail "could not focus window $GAME_WINDOW"
}

# Key names are X keysyms: Return, Escape, Tab, Up, Down, Left, Right,
# Control_L, space, a...
key_down() { focus_game && xdotool keydown "$1"; }
key_up() { xdotool keyup "$1"; }

# key_hold KEY MS: holds KEY down for MS milliseconds.
key_hold() {
    key_down "$1"
    sleep "$(printf '%d.%03d' $(($2 / 1000)) $(($2 % 1000)))"
    key_up "$1"
}

# A press long enough for the game's polling to see it.
key_tap() { key_hold "$1" "$KEY_HOLD_MS"; }

# tap_and_wait_change KEY REGION: taps KEY, then waits until REGION (WxH+X+Y)
# of the window shows something else than before the tap.
tap_and_wait_change() {
    local key=$1 region=$2 before
    screenshot before
    before=$LAST_SHOT
    key_tap "$key"
    RegionChanged() {
        screenshot
        [ "$(differing_pixels "$before" "$LAST_SHOT" "$region")" -gt 0 ]
    }
    wait_for "$region to change after $key" RegionChanged
}

# -------------------------------------------------------------- screenshots

# screenshot [NAME]: the game's window as it is on the screen now, saved as
# $SHOTS/NAME.png; the path is left in LAST_SHOT.
screenshot() {
    [ -n "$GAME_WINDOW" ] || fail "screenshot before wait_window"
    SHOT_COUNT=$((SHOT_COUNT + 1))
    local name=${1:-shot$SHOT_COUNT}
    LAST_SHOT=$SHOTS/$name.png
    "$IMPORT" -window root -crop "${WIN_W}x${WIN_H}+$WIN_X+$WIN_Y" +repage "$LAST_SHOT" ||
        fail "could not take a screenshot of $DISPLAY"
}

# save_screenshot NAME: copies the last screenshot to $INFAMY_SCREENSHOTS/NAME
# when that variable names a folder (the docs take their pictures from there).
save_screenshot() {
    if [ -n "${INFAMY_SCREENSHOTS:-}" ]; then
        mkdir -p "$INFAMY_SCREENSHOTS"
        cp "$LAST_SHOT" "$INFAMY_SCREENSHOTS/$1"
        note "saved $INFAMY_SCREENSHOTS/$1"
    fi
}

# expected_screen PICTURE OUT: what the screen shows after the game draws
# PICTURE masked onto its black start-up screen: magenta pixels are skipped
# and a smaller picture leaves the rest black. The frame is scaled to
# FRAME_PLACE as the game does, nearest neighbour, on black.
expected_screen() {
    local size=${FRAME_PLACE%%+*} offset=${FRAME_PLACE#*+}
    "$CONVERT" "$1" -alpha off -fill black -opaque '#ff00ff' \
        -background black -gravity northwest -extent 800x600 \
        -filter point -resize "$size!" \
        -extent "${WIN_W:-800}x${WIN_H:-600}-${offset%%+*}-${offset#*+}" \
        -type TrueColor "$2"
}

# frame_region WxH+X+Y: a region of the 800 x 600 frame as the region of the
# window that shows it, by FRAME_PLACE.
frame_region() {
    local place=$FRAME_PLACE r=$1
    local pw=${place%%x*} rest=${place#*x}
    local ph=${rest%%+*} px=${rest#*+}
    local py=${px#*+}
    px=${px%%+*}
    local rw=${r%%x*} rrest=${r#*x}
    local rh=${rrest%%+*} rx=${rrest#*+}
    local ry=${rx#*+}
    rx=${rx%%+*}
    echo "$((rw * pw / 800))x$((rh * ph / 600))+$((px + rx * pw / 800))+$((py + ry * ph / 600))"
}

# differing_pixels A B [REGION]: how many pixels of REGION (WxH+X+Y, default
# the whole image) differ by more than FUZZ between images A and B.
differing_pixels() {
    local a=$1 b=$2 region=${3:-}
    if [ -n "$region" ]; then
        "$CONVERT" "$a" -crop "$region" +repage "$WORK/region-a.png"
        "$CONVERT" "$b" -crop "$region" +repage "$WORK/region-b.png"
        a=$WORK/region-a.png
        b=$WORK/region-b.png
    fi
    local count
    # compare exits 1 when the images differ; its count goes to stderr.
    count=$("$COMPARE" -metric AE -fuzz "$FUZZ" "$a" "$b" null: 2>&1 || true)
    [[ $count =~ ^[0-9.e+]+$ ]] || fail "compare of $1 and $2 failed: $count"
    printf '%.0f\n' "$count"
}

ScreenMatchesNow() {
    screenshot "$1"
    local diff
    diff=$(differing_pixels "$LAST_SHOT" "$2" "$3")
    WAIT_SEEN="last screenshot $LAST_SHOT differs from $2 in $diff pixels beyond $FUZZ"
    [ "$diff" -le "$MATCH_SLACK" ]
}

# leave_title: waits for the title picture, so that the game is in the
# title's key loop (a press during a slow start-up would be missed), then
# presses Return, and again only if the title is still up 15 s later: the
# run loads its figures and levels behind the title after the press. The
# title is matched in TITLE_REGION: above the prompt (unset), or above the controls
# box (TITLE_ABOVE_CONTROLS) in a scenario whose settings bind other keys,
# which the box then shows.
TITLE_ABOVE_CONTROLS=800x230+0+0
leave_title() {
    local title_region=${TITLE_REGION:-$ABOVE_PROMPT}
    screen_matches "$GAME_DATA/splash.bmp" "$title_region"
    local taps=0 since region
    region=$(frame_region "$title_region")
    while [ "$taps" -lt 10 ]; do
        key_tap Return
        taps=$((taps + 1))
        since=$SECONDS
        while [ $((SECONDS - since)) -lt 15 ]; do
            game_running || return 0
            ScreenMatchesNow splash "$SHOTS/splash.expected.png" "$region" || return 0
        done
        note "still the title after Return; pressing it again"
    done
    fail "the title stayed up through $taps presses of Return"
}

# screen_matches PICTURE [REGION]: waits until the window shows PICTURE, as
# the game draws it (see expected_screen), within REGION of the frame
# (default all of the window, black bars included).
# The matching screenshot stays in LAST_SHOT.
screen_matches() {
    local picture=$1 region=${2:-}
    local name
    name=$(basename "${picture%.*}")
    local expected=$SHOTS/$name.expected.png
    [ -n "$GAME_WINDOW" ] || fail "screen_matches before wait_window"
    expected_screen "$picture" "$expected"
    [ -z "$region" ] || region=$(frame_region "$region")
    wait_for "the screen to show $picture${region:+ in $region}" \
        ScreenMatchesNow "$name" "$expected" "$region"
    note "screen shows $picture${region:+ in $region} ($LAST_SHOT)"
}

# ----------------------------------------------------------------- colours

# Colours are written R,G,B in 0..255.

# pixel_colour X Y [SHOT]: prints "R,G,B" of the pixel at window coordinates
# (X, Y) of SHOT, by default of the last screenshot.
pixel_colour() {
    local x=$1 y=$2 shot=${3:-$LAST_SHOT}
    "$CONVERT" "$shot" -crop "1x1+$x+$y" +repage -depth 8 -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}

# colour_near A B [TOLERANCE]: each channel of A within TOLERANCE (default 8,
# the 16-bit rounding) of B.
colour_near() {
    local a b tol=${3:-8} i d
    IFS=, read -ra a <<<"$1"
    IFS=, read -ra b <<<"$2"
    for i in 0 1 2; do
        d=$((a[i] - b[i]))
        [ "${d#-}" -le "$tol" ] || return 1
    done
}

# pixel_is X Y R,G,B [SHOT]: the pixel at window coordinates (X, Y) of SHOT,
# by default of a fresh screenshot, has that colour (within 8 a channel). A
# predicate: use it with wait_for, or with `|| fail`.
pixel_is() {
    local seen shot=${4:-}
    if [ -z "$shot" ]; then
        screenshot
        shot=$LAST_SHOT
    fi
    seen=$(pixel_colour "$1" "$2" "$shot")
    WAIT_SEEN="pixel ($1, $2) is $seen in $shot"
    colour_near "$seen" "$3"
}

# expect_pixel X Y R,G,B: waits until the pixel shows that colour.
expect_pixel() {
    wait_for "pixel ($1, $2) to be $3" pixel_is "$@"
}

# count_colour REGION R,G,B [SHOT]: how many pixels of REGION (WxH+X+Y) of
# SHOT, by default of the last screenshot, are within FUZZ of the colour.
count_colour() {
    local region=$1 colour=$2 shot=${3:-$LAST_SHOT}
    local size=${region%%+*}
    "$CONVERT" -size "$size" "xc:rgb($colour)" -type TrueColor "$WORK/solid.png"
    "$CONVERT" "$shot" -crop "$region" +repage "$WORK/region.png"
    local diff
    diff=$(differing_pixels "$WORK/solid.png" "$WORK/region.png")
    echo $((${size%x*} * ${size#*x} - diff))
}

# region_has_colour REGION R,G,B MIN [SHOT]: at least MIN pixels of REGION of
# SHOT, by default of a fresh screenshot, have the colour. A predicate, like
# pixel_is.
region_has_colour() {
    local shot=${4:-}
    if [ -z "$shot" ]; then
        screenshot
        shot=$LAST_SHOT
    fi
    REGION_COUNT=$(count_colour "$1" "$2" "$shot")
    WAIT_SEEN="$REGION_COUNT pixels of $1 are $2 in $shot"
    [ "$REGION_COUNT" -ge "$3" ]
}

# changed_box A B: the bounding box WxH+X+Y of the pixels that differ by
# more than FUZZ between images A and B; "none" when none do.
changed_box() {
    local box
    box=$("$CONVERT" "$1" "$2" -compose difference -composite -colorspace gray \
        -threshold "$FUZZ" -format '%@' info:)
    # A blank difference trims to nothing (IM reports a 0x0 or 1x1 box).
    if [ "$(differing_pixels "$1" "$2")" -eq 0 ]; then
        echo none
    else
        echo "$box"
    fi
}

# ---------------------------------------------------------- picture screens

# A picture screen prints "Press Enter to Continue" with its top at y = 550,
# centred on x = 400, once it has waited about a second.
PROMPT_BAND=800x50+0+550
ABOVE_PROMPT=800x545+0+0
# The pictures of an attempt's end tell the level, the kills and a win's
# seconds in lines between y = 490 and the prompt: compare the picture above
# them, the lines in their band.
ABOVE_LINES=800x490+0+0
LINES_BAND=800x55+0+490

# wait_prompt PICTURE R,G,B: waits until the prompt band shows at least 100
# more pixels of the prompt's colour than PICTURE has there.
wait_prompt() {
    local expected=$SHOTS/prompt.expected.png
    expected_screen "$1" "$expected"
    local base
    base=$(count_colour "$PROMPT_BAND" "$2" "$expected")
    wait_for "the prompt in $2 over $1" region_has_colour "$PROMPT_BAND" "$2" $((base + 100))
    note "prompt shown ($LAST_SHOT)"
}

# accept_initials: on the initials screen, presses Return three times, each
# once the screen has shown the last one taken ("AAA" goes in).
accept_initials() {
    local letter before
    for letter in 1 2 3; do
        screenshot before
        before=$LAST_SHOT
        key_tap Return
        ScreenChanged() {
            screenshot
            [ "$(differing_pixels "$before" "$LAST_SHOT")" -gt 0 ]
        }
        wait_for "letter $letter to be taken" ScreenChanged
    done
}

# ink_span Y [PICTURE]: the width of what the frame shows over PICTURE (a
# white screen without one) in the line of text whose top is at y = Y, in
# frame pixels ("none" for nothing). Saves the screenshot as line-Y.
ink_span() {
    screenshot "line-$1"
    if [ -n "${2:-}" ]; then
        expected_screen "$2" "$SHOTS/line.expected.png"
    else
        "$CONVERT" -size "${WIN_W}x${WIN_H}" xc:white -type TrueColor "$SHOTS/line.expected.png"
    fi
    local region box w
    region=$(frame_region "800x20+0+$1")
    "$CONVERT" "$LAST_SHOT" -crop "$region" +repage "$WORK/line-a.png"
    "$CONVERT" "$SHOTS/line.expected.png" -crop "$region" +repage "$WORK/line-b.png"
    box=$(changed_box "$WORK/line-a.png" "$WORK/line-b.png")
    [ "$box" != none ] || { echo none; return; }
    w=${box%%x*}
    echo $((w * 800 / ${FRAME_PLACE%%x*}))
}

# expect_line Y CHARS TEXT [PICTURE]: the line of text at y = Y holds CHARS
# characters (TEXT, for the message) as the game's font draws them: cells 12
# pixels wide, the last one's two blank columns not inked, give or take the
# glyphs' blank edges. The text itself is not read.
expect_line() {
    local span most=$(($2 * 12 - 2)) least=$(($2 * 12 - 14))
    span=$(ink_span "$1" "${4:-}")
    [ "$span" != none ] && [ "$span" -ge "$least" ] && [ "$span" -le "$most" ] ||
        fail "the line at y = $1 is not \"$3\" ($2 characters, $least-$most pixels wide): $span ($LAST_SHOT)"
}

# ---------------------------------------------------------- options screen

# The options screen's own painting at its top, which the game never draws
# over, and the panel its lines are written on (frame coordinates).
OPTIONS_TOP=800x60+0+0
OPTIONS_PANEL=704x360+48+104

# open_options: on the title, presses O until the options screen shows
# (again if the title is still up 10 s later: a press the game missed).
open_options() {
    screen_matches "$GAME_DATA/splash.bmp" "${TITLE_REGION:-$ABOVE_PROMPT}"
    local expected=$SHOTS/options.expected.png region taps=0 since
    expected_screen "$GAME_DATA/options.bmp" "$expected"
    region=$(frame_region "$OPTIONS_TOP")
    while [ "$taps" -lt 5 ]; do
        key_tap o
        taps=$((taps + 1))
        since=$SECONDS
        while [ $((SECONDS - since)) -lt 10 ]; do
            game_running || fail "the game exited (status $(game_status)) instead of opening the options"
            ScreenMatchesNow options "$expected" "$region" && return 0
        done
        note "no options screen after O; pressing it again"
    done
    fail "the options screen did not open through $taps presses of O (last: $LAST_SHOT)"
}

# ---------------------------------------------------------- head-up display

# The head-up display's colour, and its two halves in the 800 x 600 window:
# the kill count and the level on the left, the score and the seconds left on
# the right. A level is in play while they show.
HUD=128,0,0
HUD_LEFT=320x24+40+20
HUD_RIGHT=320x24+440+20
# hud_shown [REGION]: a fresh screenshot shows the head-up display in REGION
# (HUD_LEFT by default). A predicate.
hud_shown() { region_has_colour "${1:-$HUD_LEFT}" "$HUD" 150; }
# wait_hud DESCRIPTION [REGION]: waits until hud_shown holds.
wait_hud() { wait_for "$1" hud_shown "${2:-}"; }

# The display's light rim around its letters.
HUD_RIM=255,240,220
# hud_contrast [SHOT]: how well the display's text stands out from what is
# behind it: over every pixel of the frame beside the rim of its letters
# (neither letter nor rim), the better of the letters' and the rim's contrast
# against it (the WCAG ratio of relative luminances, 1 to 21), the lowest.
# Without SHOT, on a fresh screenshot.
hud_contrast() {
    local shot=${1:-}
    if [ -z "$shot" ]; then
        screenshot
        shot=$LAST_SHOT
    fi
    "$CONVERT" "$shot" -crop "$(frame_region 800x30+0+15)" +repage -depth 8 txt:- |
        awk -v ink="$HUD" -v rim="$HUD_RIM" '
        function lin(v) { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
        function lum(r, g, b) { return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b) }
        function ratio(a, b) { return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05) }
        function near(r, g, b, c, tol,   p) {
            split(c, p, ",")
            return (r - p[1])^2 <= tol^2 && (g - p[2])^2 <= tol^2 && (b - p[3])^2 <= tol^2
        }
        BEGIN { split(ink, i, ","); split(rim, m, ","); li = lum(i[1], i[2], i[3]); lr = lum(m[1], m[2], m[3]) }
        match($0, /^[0-9]+,[0-9]+: \(([0-9.]+),([0-9.]+),([0-9.]+)/) {
            split(substr($0, 1, index($0, ":") - 1), xy, ",")
            gsub(/[(),:]/, " ", $0)
            r = $3; g = $4; b = $5
            k = xy[1] "," xy[2]
            R[k] = r; G[k] = g; B[k] = b
            kind[k] = near(r, g, b, ink, 24) ? "ink" : near(r, g, b, rim, 12) ? "rim" : "back"
            W = xy[1] + 1 > W ? xy[1] + 1 : W; H = xy[2] + 1 > H ? xy[2] + 1 : H
        }
        END {
            lowest = 21; n = 0
            for (y = 0; y < H; y++) for (x = 0; x < W; x++) {
                k = x "," y
                if (kind[k] != "back") continue
                beside = 0
                for (dy = -1; dy <= 1; dy++) for (dx = -1; dx <= 1; dx++)
                    if (kind[(x + dx) "," (y + dy)] == "rim") beside = 1
                if (!beside) continue
                l = lum(R[k], G[k], B[k]); a = ratio(l, li); c = ratio(l, lr)
                best = a > c ? a : c
                if (best < lowest) lowest = best
                n++
            }
            printf "%.2f\n", (n > 0 ? lowest : 0)
        }'
}

# ----------------------------------------------------------------- level 1

# enter_level_one: leaves the title (see leave_title) and waits for the
# head-up display of the generated level 1.
enter_level_one() {
    leave_title
    wait_hud "the first level"
}

# fire_with KEY: in the first seconds of the generated level 1, holding KEY
# fires: shots are pure red lines that leave the gun about 200 pixels down.
SHOTS_BAND=350x120+440+140
fire_with() {
    screenshot before-fire
    local red
    red=$(count_colour "$SHOTS_BAND" 255,0,0)
    key_down "$1"
    wait_for "a shot while $1 is held" region_has_colour "$SHOTS_BAND" 255,0,0 $((red + 30))
    screenshot firing
    key_up "$1"
}

# run_with KEY: in the first seconds of the generated level 1, holding KEY
# runs: the ground under the player, which stays put until the view follows
# him, scrolls.
GROUND=800x40+0+468
run_with() {
    screenshot standing
    RUN_FROM=$LAST_SHOT
    key_down "$1"
    wait_for "the ground to scroll while $1 is held" GroundMoved
    key_up "$1"
}
GroundMoved() {
    screenshot
    local n
    n=$(differing_pixels "$RUN_FROM" "$LAST_SHOT" "$GROUND")
    WAIT_SEEN="$n pixels of the ground changed in $LAST_SHOT"
    [ "$n" -gt 500 ]
}

# closing_to_table: from a won game's closing picture through the initials
# ("AAA") to The Hall of Infamy with its new row in red.
closing_to_table() {
    wait_prompt "$GAME_DATA/wingame.bmp" 0,0,0
    key_tap Return
    # The candidate letter, red at y = 250: the closing picture has none there.
    wait_for "the first candidate letter" region_has_colour 800x40+0+245 255,0,0 20
    accept_initials
    wait_for "The Hall of Infamy" region_has_colour 800x30+0+20 0,0,0 100
    wait_for "the new row in red" region_has_colour 800x30+0+100 255,0,0 100
}

# ------------------------------------------------------------------ editor

EDITOR_PANEL=235,235,240
# editor_shown: a fresh screenshot shows the editor's panel. A predicate.
editor_shown() { region_has_colour "$(frame_region 280x40+520+560)" "$EDITOR_PANEL" 5000; }

# frame_point X Y: the window's point that shows the frame's (X, Y).
frame_point() {
    local r
    r=$(frame_region 1x1+"$1"+"$2")
    r=${r#*+}
    echo "${r%+*} ${r#*+}"
}
# press_at X Y BUTTON: holds BUTTON at the frame's (X, Y) until the map there
# shows something else, then lets go.
press_at() {
    local point before region
    point=$(frame_point "$1" "$2")
    region=$(frame_region 32x32+$(($1 - 16))+$(($2 - 16)))
    screenshot before
    before=$LAST_SHOT
    focus_game
    xdotool mousemove --window "$GAME_WINDOW" ${point% *} ${point#* }
    xdotool mousedown "$3"
    MapChanged() {
        screenshot
        [ "$(differing_pixels "$before" "$LAST_SHOT" "$region")" -gt 0 ]
    }
    wait_for "the map at ($1, $2) to change under button $3" MapChanged
    xdotool mouseup "$3"
}

# ------------------------------------------------------------- self-check

# Run directly, the file checks that its image helpers see what they should:
# a faithful 16-bit copy matches, a shifted or masked picture does not.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    WIN_W=800 WIN_H=600
    make_fixture_data "$WORK/data"
    picture=$WORK/data/splash.bmp
    expected_screen "$picture" "$WORK/expected.png"
    # The picture through the game's colour depth: 5-6-5 bits a channel.
    "$CONVERT" "$WORK/expected.png" -channel R,B -fx 'floor(u*255/8)*8/255' \
        -channel G -fx 'floor(u*255/4)*4/255' +channel "$WORK/quantised.png"
    n=$(differing_pixels "$WORK/quantised.png" "$WORK/expected.png")
    [ "$n" -eq 0 ] || fail "a 16-bit copy of the picture differs in $n pixels"
    n=$(differing_pixels "$picture" "$WORK/expected.png")
    [ "$n" -ge 1600 ] || fail "the masked square went unseen ($n pixels differ)"
    "$CONVERT" "$WORK/expected.png" -roll +2+0 "$WORK/shifted.png"
    n=$(differing_pixels "$WORK/shifted.png" "$WORK/expected.png")
    [ "$n" -ge 500 ] || fail "a picture 2 pixels off went unseen ($n pixels differ)"
    pixel_is 150 150 192,48,32 "$WORK/quantised.png" || fail "red block read as $WAIT_SEEN"
    pixel_is 520 120 0,0,0 "$WORK/quantised.png" || fail "masked square read as $WAIT_SEEN"
    ! pixel_is 150 150 48,160,64 "$WORK/quantised.png" || fail "red block taken for green"
    n=$(count_colour 200x100+580+290 48,160,64 "$WORK/quantised.png")
    [ "$n" -eq $((161 * 90)) ] || fail "green block counted as $n pixels"
fi
