#!/usr/bin/env bash
# What the running game costs: whole-process CPU time (all its threads, from
# the scheduler's account) per second of wall time on each of its screens, in a real
# window under Xvfb (24-bit screen), with the X server's share beside it and,
# measured first in the same run, a bare Allegro window that does nothing
# (the library's own floor); the game's peak resident memory at the title and
# in play; and how long it takes to start (exec to the title's pixels on
# screen, over many runs) and to enter the first level.
#
#   INFAMY_BUILD=$PWD/build bash bench/cpu.sh [SECONDS] [START_RUNS]
#
# SECONDS (default 5) is how long each screen is measured, START_RUNS (default
# 20) how many starts are timed. Targets: every waiting screen at most 0.3
# points above the bare window, play at most 6.5% of a core and at most 4.5
# points above the bare window, play with sound
# within two points of a core of play without it, a shot's sound written out
# within 100 ms of the key press (the median of five), a key press on the
# screen within a logic tick and 5 ms (the median of twenty; none over two
# ticks and 5 ms), at most 16 MB resident in play.
source "$(dirname "$0")/../tests/e2e/lib.sh"

SAMPLE=${1:-5}
START_RUNS=${2:-20}
HUD=128,0,0
WAITING_ABOVE_FLOOR=0.3
PLAY_LIMIT=6.5
PLAY_ABOVE_FLOOR=4.5
RESIDENT_LIMIT_KIB=$((16 * 1024))
# The start-up time of the level, in milliseconds, as this script measures it
# (its screenshots take part); a run more than half again as slow prints a warning.
LEVEL_BASELINE_MS=400
OVER=0
BARE=$INFAMY_BUILD/bench/window/infamy-bare-window
FIRST_PICTURE=$INFAMY_BUILD/bench/window/infamy-first-picture
[ -x "$BARE" ] && [ -x "$FIRST_PICTURE" ] || fail "no window measurements in $INFAMY_BUILD/bench/window (build first)"

# Nanoseconds of CPU time that the threads of a process have run, from the
# scheduler's own account (the clock ticks of /proc/PID/stat are 10 ms apart,
# too coarse for a screen that uses a few ticks a second).
CpuNs() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ ns += $1 } END { printf "%.0f\n", ns }' ||
        fail "process $1 is gone"
}

NowMs() { date +%s%3N; }

# measure LABEL KIND: the CPU use of the game, of the bare window beside it
# and of the X server over the same SAMPLE seconds. KIND "waiting" holds the
# game to at most WAITING_ABOVE_FLOOR points above the bare window, "play" to
# PLAY_LIMIT and to PLAY_ABOVE_FLOOR points above the bare window.
measure() {
    local label=$1 kind=$2 game
    game=$(cat "$GAME_PID_FILE")
    local g0 b0 x0 t0 g1 b1 x1 t1
    g0=$(CpuNs "$game")
    b0=$(CpuNs "$BARE_PID")
    x0=$(CpuNs "$XVFB_PID")
    t0=$(NowMs)
    sleep "$SAMPLE"
    g1=$(CpuNs "$game")
    b1=$(CpuNs "$BARE_PID")
    x1=$(CpuNs "$XVFB_PID")
    t1=$(NowMs)
    game_running || fail "the game ended while $label was measured"
    local row
    row=$(awk -v g=$((g1 - g0)) -v b=$((b1 - b0)) -v x=$((x1 - x0)) -v ms=$((t1 - t0)) \
        -v kind="$kind" -v above="$WAITING_ABOVE_FLOOR" -v play="$PLAY_LIMIT" \
        -v play_above="$PLAY_ABOVE_FLOOR" -v label="$label" 'BEGIN {
            game = 100 * g / 1e6 / ms; bare = 100 * b / 1e6 / ms; xs = 100 * x / 1e6 / ms
            if (kind == "waiting") {
                over = game > bare + above
                target = sprintf("(target: at most %.2f%%, %.1f above the bare window)", bare + above, above)
            } else {
                over = game > play || game > bare + play_above
                target = sprintf("(target: at most %.1f%% and %.2f%%, %.1f above the bare window)", play, bare + play_above, play_above)
            }
            printf "%-22s game %5.2f%%   bare window %5.2f%%   X server %5.2f%%   %s%s\n",
                label, game, bare, xs, target, over ? "  OVER" : ""
        }')
    echo "$row"
    return 0
}

# The peak resident memory of the game so far, in KiB.
peak_resident() { awk '$1 == "VmHWM:" { print $2 }' "/proc/$(cat "$GAME_PID_FILE")/status"; }

# startup LABEL MS BASELINE: prints a start-up time, with a warning for a
# regression by more than half.
startup() {
    local warn=""
    [ "$2" -gt $(($3 * 3 / 2)) ] && warn="  WARNING: more than half again the usual ${3} ms"
    printf '%-24s %5d ms%s\n' "$1" "$2" "$warn"
}

# A typical stretch of a level: the player on the ground with a dozen targets
# in view, trolls walking on the ground, old men and children on two ledges.
typical_level() {
    make_map "$GAME_DATA/typical.bmp" \
        "................................................................................" \
        "................................................................................" \
        "................................................................................" \
        "................................................................................" \
        "................................................................................" \
        "................................................................................" \
        "................................................................................" \
        "..............C..C..C..........................................................." \
        ".............###########........................................................" \
        "................................................................................" \
        "................................................................................" \
        "........................O..O..O................................................." \
        ".......................###########.............................................." \
        "................................................................................" \
        "................................................................................" \
        "................................................................................" \
        "................................................................................" \
        "..........T..T......S..T..T..T..T..............................................." \
        "################################################################################" \
        "################################################################################"
}

start_display
note "measuring $SAMPLE s per screen"

# The floor: a bare window of the library, in the same display, measured
# over the same seconds as each screen of the game.
"$BARE" </dev/null >/dev/null 2>&1 &
BARE_PID=$!
BareVisible() { xdotool search --onlyvisible --name '^Bare window$' >/dev/null 2>&1; }
wait_for "the bare window" BareVisible
results=()

# The start-up time, from exec to the title's pixels in the window.
make_game_folder generated
note "timing $START_RUNS starts"
startup_line=$("$FIRST_PICTURE" "$GAME_DIR/infamy" "$GAME_DATA/splash.bmp" "$START_RUNS" | tail -n 1) ||
    fail "the start-up timer failed"

# The title, play in the middle of a typical level, and the level's start-up.
typical_level
write_levels typical.bmp 99 600
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
wait_prompt "$GAME_DATA/splash.bmp" 0,0,0
results+=("$(measure "title screen" waiting)")
title_kib=$(peak_resident)
entered=$(NowMs)
key_tap Return
wait_for "the level's head-up display" region_has_colour 320x24+40+20 "$HUD" 150
level_ms=$(($(NowMs) - entered))
results+=("$(measure "play, typical level" play)")
play_kib=$(peak_resident)
escape_to_exit 0

# Sound's share of play: the typical level with sound (into ALSA's null
# device, which takes sound faster than a card would, so the mixing is, if
# anything, overstated) and with --nosound, taken in turns. Target: within
# SOUND_LIMIT points of a core of each other.
SOUND_LIMIT=2
PlayShare() {
    start_game "$@"
    wait_window
    wait_prompt "$GAME_DATA/splash.bmp" 0,0,0
    key_tap Return
    wait_for "the level's head-up display" region_has_colour 320x24+40+20 "$HUD" 150
    local game g0 t0 g1 t1
    game=$(cat "$GAME_PID_FILE")
    g0=$(CpuNs "$game")
    t0=$(NowMs)
    sleep "$SAMPLE"
    g1=$(CpuNs "$game")
    t1=$(NowMs)
    escape_to_exit 0
    awk -v g=$((g1 - g0)) -v ms=$((t1 - t0)) 'BEGIN { printf "%.1f", 100 * g / 1e6 / ms }'
}
with_sound=()
without=()
for turn in 1 2; do
    with_sound+=("$(PlayShare)")
    without+=("$(PlayShare --nosound)")
done
sound_row=$(awk -v a="${with_sound[*]}" -v b="${without[*]}" -v limit=$SOUND_LIMIT 'BEGIN {
    n = split(a, x, " "); split(b, y, " ")
    for (i = 1; i <= n; i++) { sa += x[i]; sb += y[i] }
    sa /= n; sb /= n; d = sa - sb
    printf "%-24s with %5.1f%% (%s), without %5.1f%% (%s): %+.1f points (target: within %d)%s\n",
        "play, sound on and off", sa, a, sb, b, d, limit, (d > limit || d < -limit) ? "  OVER" : ""
}')
results+=("$sound_row")

# How soon a shot is heard: the delay from the key press until its sound is
# written out, five presses in a silent level. Target: SHOT_SOUND_LIMIT ms.
SHOT_SOUND_LIMIT=100
make_game_folder generated
shot_sound_level
sound_capture
start_game
wait_window
wait_prompt "$GAME_DATA/splash.bmp" 0,0,0
key_tap Return
wait_for "the level's head-up display" region_has_colour 320x24+40+20 "$HUD" 150
delays=()
for press in 1 2 3 4 5; do
    shot_sound_delay
    delays+=("$SHOT_DELAY_MS")
done
escape_to_exit 0
rm -f "$SETTINGS_FILE"
echo 'pcm.!default { type null }' >"$ASOUNDRC"
results+=("$(printf '%s\n' "${delays[@]}" | sort -n | awk -v limit=$SHOT_SOUND_LIMIT '
    { d[NR] = $1 } END {
        printf "%-24s best %d ms, median %d ms, worst %d ms (target: at most %d ms)%s\n",
            "a shot heard", d[1], d[int((NR + 1) / 2)], d[NR], limit, (d[int((NR + 1) / 2)] > limit) ? "  OVER" : ""
    }')")

# How soon a key press shows: from the press of the crouch key (through
# XTest) to the first frame on the screen with the player crouching, twenty
# presses at every phase of the logic tick, in a quiet level, in the window
# and fullscreen. Target: a median within one logic tick and 5 ms, none over
# two ticks and 5 ms.
LATENCY_MEDIAN_LIMIT=21.7
LATENCY_WORST_LIMIT=38.3
KEY_TO_FRAME=$INFAMY_BUILD/bench/window/infamy-key-to-frame
if [ -x "$KEY_TO_FRAME" ]; then
    make_game_folder generated
    quiet_level
    for mode in window fullscreen; do
        flag=--$mode
        if [ "$mode" = fullscreen ]; then
            start_game --fullscreen
            wait_fullscreen
        else
            flag=
            start_game --windowed
            wait_window
        fi
        leave_title
        wait_for "the level's head-up display" region_has_colour "$(frame_region 320x24+40+20)" "$HUD" 150
        latency=$("$KEY_TO_FRAME" $flag 20 | tail -n 1) || fail "the key latency timer failed ($mode)"
        escape_to_exit 0
        results+=("$(awk -v line="$latency" -v mode="$mode" -v m=$LATENCY_MEDIAN_LIMIT -v w=$LATENCY_WORST_LIMIT 'BEGIN {
            match(line, /median [0-9.]+/); median = substr(line, RSTART + 7, RLENGTH - 7)
            match(line, /worst [0-9.]+/); worst = substr(line, RSTART + 6, RLENGTH - 6)
            match(line, /best [0-9.]+/); best = substr(line, RSTART + 5, RLENGTH - 5)
            printf "%-24s best %s ms, median %s ms, worst %s ms (target: median at most %.1f, worst at most %.1f)%s\n",
                "key to frame, " mode, best, median, worst, m, w, (median > m || worst > w) ? "  OVER" : ""
        }')")
    done
    rm -f "$SETTINGS_FILE"
else
    note "no $KEY_TO_FRAME (libXtst missing): the key latency is not measured"
fi

# A picture screen: the time-up picture of a level with a one-second limit.
make_game_folder generated
write_levels typical.bmp 99 1
typical_level
start_game
wait_window
key_tap Return
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_PROMPT"
wait_prompt "$GAME_DATA/time.bmp" 0,0,0
results+=("$(measure "time-up picture" waiting)")
escape_to_exit 0

# The closing picture, the initials and the table: a single level won by
# shooting the troll in front of the player (a level won in its first pass
# would meet Enter still held and skip the closing picture).
make_game_folder generated
make_map "$GAME_DATA/one.bmp" \
    "..............................." \
    "..S.....T......................" \
    "..............................." \
    "###############################"
write_levels one.bmp 1 90
start_game
wait_window
key_tap Return
key_down space
screen_matches "$GAME_DATA/wingame.bmp" "$ABOVE_PROMPT"
key_up space
wait_prompt "$GAME_DATA/wingame.bmp" 0,0,0
results+=("$(measure "closing picture" waiting)")
key_tap Return
wait_for "the initials screen" region_has_colour 800x40+0+245 255,0,0 20
results+=("$(measure "initials screen" waiting)")
for letter in 1 2 3; do
    key_tap Return
done
wait_for "the new row in red" region_has_colour 800x30+0+100 255,0,0 100
results+=("$(measure "high-score table" waiting)")
key_tap Return
expect_exit 0

kill "$BARE_PID"
wait "$BARE_PID" 2>/dev/null || true

echo
echo "CPU time per second of wall time, $SAMPLE s per screen:"
for row in "${results[@]}"; do
    echo "$row"
    [[ $row == *OVER ]] && OVER=1
done
echo
echo "Peak resident memory (target in play: at most $((RESIDENT_LIMIT_KIB / 1024)) MB):"
resident_over=""
[ "$play_kib" -gt "$RESIDENT_LIMIT_KIB" ] && resident_over="  OVER" && OVER=1
awk -v t="$title_kib" -v p="$play_kib" -v o="$resident_over" 'BEGIN {
    printf "%-24s %5.1f MB\n%-24s %5.1f MB%s\n", "at the title", t / 1024, "in play", p / 1024, o }'
echo
echo "Start-up:"
echo "$startup_line"
startup "Enter to level 1 drawn" "$level_ms" "$LEVEL_BASELINE_MS"
[ "$OVER" = 0 ] || echo "Some figures are over their target."
