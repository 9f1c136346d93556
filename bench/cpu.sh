#!/usr/bin/env bash
# What the running game costs: whole-process CPU time (user + system, from
# /proc/PID/stat) per second of wall time on each of its screens, in a real
# window under Xvfb (24-bit screen), with the X server's share beside it; and
# how long it takes to start and to enter the first level.
#
#   INFAMY_BUILD=$PWD/build bash bench/cpu.sh [SECONDS]
#
# SECONDS (default 5) is how long each screen is measured. Targets: at most 2%
# of a core on every waiting screen, at most 10% during play, play with
# sound within two points of a core of play without it, and a shot's sound
# written out within 100 ms of the key press (the median of five).
source "$(dirname "$0")/../tests/e2e/lib.sh"

SAMPLE=${1:-5}
TICKS_PER_SECOND=$(getconf CLK_TCK)
HUD=128,0,0
WAITING_LIMIT=2
PLAY_LIMIT=10
# Start-up times of the straightforward game on the development machine, in
# milliseconds, as this script measures them (its screenshots take part); a run
# more than half again as slow prints a warning.
TITLE_BASELINE_MS=1400
LEVEL_BASELINE_MS=400
OVER=0

# Clock ticks of user and system time a process has used. The name field may
# hold spaces, so the fields are counted from the closing parenthesis.
CpuTicks() {
    local stat
    stat=$(cat "/proc/$1/stat") || fail "process $1 is gone"
    stat=${stat##*) }
    # Fields 14 and 15 of the line are the 12th and 13th after the name.
    awk '{ print $12 + $13 }' <<<"$stat"
}

NowMs() { date +%s%3N; }

# measure LABEL LIMIT: the game's and the X server's CPU use over SAMPLE seconds.
measure() {
    local label=$1 limit=$2 game
    game=$(cat "$GAME_PID_FILE")
    local g0 x0 t0 g1 x1 t1
    g0=$(CpuTicks "$game")
    x0=$(CpuTicks "$XVFB_PID")
    t0=$(NowMs)
    sleep "$SAMPLE"
    g1=$(CpuTicks "$game")
    x1=$(CpuTicks "$XVFB_PID")
    t1=$(NowMs)
    game_running || fail "the game ended while $label was measured"
    local row
    row=$(awk -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v ms=$((t1 - t0)) -v hz="$TICKS_PER_SECOND" \
        -v limit="$limit" -v label="$label" 'BEGIN {
            game = 100 * g / hz / (ms / 1000); xs = 100 * x / hz / (ms / 1000)
            over = (game > limit) ? "  OVER" : ""
            printf "%-24s game %5.1f%%   X server %5.1f%%   (target: game at most %d%%)%s\n",
                label, game, xs, limit, over
        }')
    echo "$row"
    [[ $row == *OVER ]] && OVER=1
    return 0
}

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

# The title, play in the middle of a typical level, and the start-up times.
make_game_folder generated
typical_level
write_levels typical.bmp 99 600
started=$(NowMs)
start_game
wait_window
screen_matches "$GAME_DATA/splash.bmp" "$ABOVE_PROMPT"
title_ms=$(($(NowMs) - started))
wait_prompt "$GAME_DATA/splash.bmp" 0,0,0
results=()
results+=("$(measure "title screen" $WAITING_LIMIT)")
entered=$(NowMs)
key_tap Return
wait_for "the level's head-up display" region_has_colour 320x24+40+20 "$HUD" 150
level_ms=$(($(NowMs) - entered))
results+=("$(measure "play, typical level" $PLAY_LIMIT)")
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
    g0=$(CpuTicks "$game")
    t0=$(NowMs)
    sleep "$SAMPLE"
    g1=$(CpuTicks "$game")
    t1=$(NowMs)
    escape_to_exit 0
    awk -v g=$((g1 - g0)) -v ms=$((t1 - t0)) -v hz="$TICKS_PER_SECOND" \
        'BEGIN { printf "%.1f", 100 * g / hz / (ms / 1000) }'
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

# A picture screen: the time-up picture of a level with a one-second limit.
make_game_folder generated
write_levels typical.bmp 99 1
typical_level
start_game
wait_window
key_tap Return
screen_matches "$GAME_DATA/time.bmp" "$ABOVE_PROMPT"
wait_prompt "$GAME_DATA/time.bmp" 0,0,0
results+=("$(measure "time-up picture" $WAITING_LIMIT)")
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
results+=("$(measure "closing picture" $WAITING_LIMIT)")
key_tap Return
wait_for "the initials screen" region_has_colour 800x40+0+245 255,0,0 20
results+=("$(measure "initials screen" $WAITING_LIMIT)")
for letter in 1 2 3; do
    key_tap Return
done
wait_for "the new row in red" region_has_colour 800x30+0+100 255,0,0 100
results+=("$(measure "high-score table" $WAITING_LIMIT)")
key_tap Return
expect_exit 0

echo
echo "CPU time per second of wall time, $SAMPLE s per screen:"
for row in "${results[@]}"; do
    echo "$row"
    [[ $row == *OVER ]] && OVER=1
done
echo
echo "Start-up:"
startup "process start to title" "$title_ms" "$TITLE_BASELINE_MS"
startup "Enter to level 1 drawn" "$level_ms" "$LEVEL_BASELINE_MS"
[ "$OVER" = 0 ] || echo "Some screens are over their target."
