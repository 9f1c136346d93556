#!/usr/bin/env bash
# How long the search for a winning script (infamy-replay --search, its
# default settings) takes on every shipped level, and its peak resident
# memory: on CORES cores (taskset) with a thread on each, and, side by side
# in the same run, on one thread on the same cores; and the editor's whole
# answer to "can this be won?" (infamy-replay --answer: the search over the
# whole time limit, the run found centred and judged by 400 jittered trials)
# on the CORES cores.
#
#   INFAMY_BUILD=$PWD/build bash bench/search.sh [CORES] [LEVELS...]
#
# CORES defaults to 4, LEVELS to every shipped level. Targets: every level
# answered within 10 s on 4 cores, at most 300 MB resident, by the search and
# by the editor's answer alike; the threads' script the same as the one
# thread's.
set -u
BUILD=${INFAMY_BUILD:-$(dirname "$0")/../build}
REPLAY=$BUILD/tools/replay/infamy-replay
DATA=$BUILD/data
CORES=${1:-4}
shift $(($# > 0 ? 1 : 0))
SECONDS_LIMIT=10
RESIDENT_LIMIT_KIB=$((300 * 1024))
[ -x "$REPLAY" ] && [ -d "$DATA" ] || { echo "no $REPLAY or $DATA (build first)"; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time, Debian's time) is needed"; exit 2; }
[ "$(nproc)" -ge "$CORES" ] || { echo "only $(nproc) cores here, not $CORES"; exit 2; }

levels=("$@")
if [ ${#levels[@]} -eq 0 ]; then
    count=$(tr -s ' \t\r' '\n' <"$DATA/levels" | grep -v '^$' | sed -n 4p)
    levels=($(seq "$count"))
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/infamy-search-bench-XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
# The first CORES cores this process may run on.
cpus=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); ++c) print c }' | head -n "$CORES" |
    paste -sd,)

# search JOBS LEVEL: "SECONDS KIB" of one search on the chosen cores.
search() {
    /usr/bin/time -f "%e %M" -o "$work/time" taskset -c "$cpus" \
        "$REPLAY" --search "$DATA" "$2" "$work/$1-$2.moves" --jobs "$1" >/dev/null 2>&1 ||
        { echo "FAIL: level $2 on $1 threads found no script"; exit 1; }
    cat "$work/time"
}

# answer LEVEL: "SECONDS KIB" of the editor's answer on the chosen cores.
answer() {
    /usr/bin/time -f "%e %M" -o "$work/time" taskset -c "$cpus" \
        "$REPLAY" --answer "$DATA" "$1" --jobs "$CORES" >"$work/answer-$1" 2>&1
    [ -s "$work/answer-$1" ] || { echo "FAIL: level $1: no answer"; exit 1; }
    cat "$work/time"
}

over=0
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg); cores $cpus"
printf '| level | %s threads | one thread | speed-up | resident (%s threads) | answer | resident (answer) | the answer |\n' "$CORES" "$CORES"
echo "|---|---|---|---|---|---|---|---|"
for level in "${levels[@]}"; do
    read -r many_s many_kib <<<"$(search "$CORES" "$level")"
    read -r one_s _ <<<"$(search 1 "$level")"
    cmp -s "$work/$CORES-$level.moves" "$work/1-$level.moves" ||
        { echo "FAIL: level $level: $CORES threads found another script than one"; exit 1; }
    read -r answer_s answer_kib <<<"$(answer "$level")"
    printf '| %d | %.2f s | %.2f s | %.2fx | %.0f MB | %.2f s | %.0f MB | %s |\n' "$level" "$many_s" \
        "$one_s" "$(echo "$one_s / $many_s" | bc -l)" "$(echo "$many_kib / 1024" | bc -l)" \
        "$answer_s" "$(echo "$answer_kib / 1024" | bc -l)" \
        "$(sed -E 's/^level [0-9]+: //; s/ \(.*//' "$work/answer-$level")"
    for figures in "$many_s $many_kib search" "$answer_s $answer_kib answer"; do
        read -r s kib what <<<"$figures"
        if [ "$(echo "$s > $SECONDS_LIMIT" | bc)" = 1 ] || [ "$kib" -gt "$RESIDENT_LIMIT_KIB" ]; then
            echo "OVER: level $level: the $what took ${s} s and ${kib} KiB (limits ${SECONDS_LIMIT} s, ${RESIDENT_LIMIT_KIB} KiB)"
            over=1
        fi
    done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $over
