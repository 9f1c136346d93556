#!/usr/bin/env bash
# A demo played back headless (--fast), whole and cut short.
#   demo_playback.sh whole|cut|otherwise INFAMY DEMO DATA
# whole: every attempt ends as the demo has it and the run ends "as
# recorded" with the demo's score, status 0; nothing else is printed.
# cut: copies of the demo cut at every line of its first attempt, inside each
# of those lines, at byte 1000 and in and before its last line play every
# attempt they hold as recorded and then say where they were cut, status 3
# (a cut inside the first three lines is refused, status 2); none passes as
# recorded.
# otherwise: copies of the demo that the run leaves (an attempt short of
# steps, its last attempt gone, another score) say where and why, status 1.
set -uo pipefail
mode=$1 infamy=$2 demo=$3 data=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/infamy-demo-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The attempts' ends as a demo has them, and as a playback prints them.
recorded_ends() {
    sed -nE 's/^end won score ([0-9]+)$/won \1/p; s/^end time score ([0-9]+)$/time up \1/p;
             s/^end abyss score ([0-9]+)$/fell into the abyss \1/p;
             s/^end quit score ([0-9]+)$/left \1/p' "$1"
}
played_ends() { sed -nE 's/^attempt [0-9]+, level [0-9]+: (.*), score ([0-9]+)$/\1 \2/p' "$1"; }

# play FILE: plays FILE back into $work/out; sets $status.
play() {
    status=0
    "$infamy" --play "$1" --fast --data-dir "$data" >"$work/out" 2>"$work/err" || status=$?
}

if [ "$mode" = whole ]; then
    play "$demo"
    score=$(sed -nE 's/^finish score ([0-9]+) .*/\1/p' "$demo")
    [ "$status" = 0 ] || fail "status $status, not 0: $(tail -1 "$work/out") $(cat "$work/err")"
    [ "$(tail -1 "$work/out")" = "score $score, as recorded" ] ||
        fail "the playback ends with '$(tail -1 "$work/out")', not 'score $score, as recorded'"
    [ "$(played_ends "$work/out")" = "$(recorded_ends "$demo")" ] ||
        fail "the attempts ended otherwise: $(played_ends "$work/out" | tr '\n' ';')"
    # Nothing else: the targets' trace is the windowed game's.
    others=$(grep -vcE '^attempt [0-9]+, level [0-9]+: ' "$work/out")
    [ "$others" = 1 ] || fail "$others lines besides the attempts', not only the result: $(head -3 "$work/out")"
    exit $((failures > 0))
fi

if [ "$mode" = otherwise ]; then
    # A demo that the run leaves says where and why, with status 1: the
    # steps of an attempt that run out before it ends (it used to say only
    # "it ends elsewhere"), a run that goes on past the demo's last attempt,
    # another score. The attempt before the last may have been lost.
    first_end=$(grep -n -m1 '^end ' "$demo" | cut -d: -f1)
    sed "$((first_end - 1))d" "$demo" >"$work/short.demo"
    steps=$(sed -n "5,$((first_end - 2))p" "$demo" | awk '{ s += $1 } END { print s }')
    last=$(grep -n '^level ' "$demo" | tail -1 | cut -d: -f1)
    { head -n $((last - 1)) "$demo"; tail -1 "$demo"; } >"$work/goes.demo"
    attempts=$(grep -c '^level ' "$demo")
    last_level=$(sed -n "${last}p" "$demo" | cut -d' ' -f2)
    score=$(sed -nE 's/^finish score ([0-9]+) .*/\1/p' "$demo")
    sed -E 's/^finish score ([0-9]+)/finish score 1\1/' "$demo" >"$work/score.demo"
    while IFS='|' read -r name said; do
        play "$work/$name.demo"
        [ "$status" = 1 ] || fail "$name: status $status, not 1: $(tail -1 "$work/out") $(cat "$work/err")"
        tail -1 "$work/out" | grep -qxF -- "$said" || fail "$name: ends with '$(tail -1 "$work/out")', not '$said'"
    done <<CASES
short|score 0; the demo plays otherwise: attempt 1 at level 1 has only $steps steps: they run out before it ends (the demo has it won)
goes|score $(sed -nE "$((last - 1))s/^end [a-z]+ score ([0-9]+)$/\1/p" "$demo"); the demo plays otherwise: the demo ends after attempt $((attempts - 1)), but the run goes on to level $last_level
score|score $score; the demo plays otherwise: the run scores $score, the demo 1$score
CASES
    exit $((failures > 0))
fi

# check_cut NAME: plays $work/cut.demo and holds it to what its whole lines say.
check_cut() {
    local name=$1 cut=$work/cut.demo whole_lines where
    whole_lines=$(wc -l <"$cut")
    play "$cut"
    if [ "$whole_lines" -lt 3 ]; then
        [ "$status" = 2 ] || fail "$name: status $status, not 2 (refused)"
        return
    fi
    # The attempts its whole lines hold, and whether the last has its end.
    local attempts last
    attempts=$(head -n "$whole_lines" "$cut" | grep -c '^level ')
    last=$(head -n "$whole_lines" "$cut" | grep -E '^(level|end) ' | tail -1 | cut -d' ' -f1)
    if [ "$attempts" = 0 ]; then
        where="before its first attempt"
    elif [ "$last" = level ]; then
        where="in attempt $attempts"
    else
        where="after attempt $attempts"
    fi
    [ "$status" = 3 ] || fail "$name: status $status, not 3: $(tail -1 "$work/out") $(cat "$work/err")"
    grep -qxE "score [0-9]+; the demo is cut short $where, before the run's end" <(tail -1 "$work/out") ||
        fail "$name: ends with '$(tail -1 "$work/out")', not cut short $where"
    # Every attempt it played ended as the whole demo has it.
    local played
    played=$(played_ends "$work/out" | wc -l)
    [ "$(played_ends "$work/out")" = "$(recorded_ends "$demo" | head -n "$played")" ] ||
        fail "$name: the attempts ended otherwise: $(played_ends "$work/out" | tr '\n' ';')"
    [ "$played" -ge "$(recorded_ends "$cut" | wc -l)" ] ||
        fail "$name: $played attempts played, fewer than the cut demo holds"
}

first_end=$(grep -n -m1 '^end ' "$demo" | cut -d: -f1)
for lines in $(seq 1 "$first_end"); do
    head -n "$lines" "$demo" >"$work/cut.demo"
    check_cut "the first $lines lines"
    # And half of the next line, without its newline.
    next=$(sed -n "$((lines + 1))p" "$demo")
    printf '%s' "${next:0:$(((${#next} + 1) / 2))}" >>"$work/cut.demo"
    check_cut "the first $lines lines and half the next"
done
head -c 1000 "$demo" >"$work/cut.demo"
check_cut "the first 1000 bytes"
total=$(wc -l <"$demo")
head -n $((total - 1)) "$demo" >"$work/cut.demo"
check_cut "all but the last line"
head -c $(($(wc -c <"$demo") - 10)) "$demo" >"$work/cut.demo"
check_cut "all but the last 10 bytes"
exit $((failures > 0))
