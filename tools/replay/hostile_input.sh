# The replay tool on input no one should give it: each command ends within a
# bound with its status and one line saying what was wrong, never by a
# signal, a hang or a memory blow-up. Numbers are whole words within their
# range (a level of 1abc or 4294967297 is no level 1); a script is read
# through the game's bounded reader (/dev/zero and a FIFO are refused at
# once); a write that fails (a device, a file-size limit as on a full disk)
# exits 1 and leaves the old file as it was; a folder without the game's data
# is said, not crashed on.
# Usage: hostile_input.sh REPLAY DATA SCRIPTS
set -u
replay=$1 data=$2 scripts=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/infamy-hostile-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
script=$scripts/level01.moves
mkfifo "$work/fifo.moves"
mkdir "$work/notdata"
head -c 1048577 /dev/zero | tr '\0' '#' >"$work/huge.moves"
printf '2000000000 R\n2000000000 R\n' >"$work/long.moves"
# A bound far above what any of these takes when mended.
BOUND=60
# At most 1 GiB of memory; a sanitizer build reserves terabytes of address
# space for itself at the start, and goes without the limit.
MEMORY=1048576
if (ulimit -v "$MEMORY"; "$replay") 2>&1 | grep -q Sanitizer; then
    MEMORY=unlimited
fi

# run STATUS STDERR-REGEX COMMAND...: the tool with at most $MEMORY KiB.
run() {
    local want=$1 said=$2 status
    shift 2
    (ulimit -v "$MEMORY"; timeout "$BOUND" "$replay" "$@") >"$work/out" 2>"$work/err"
    status=$?
    if [ "$status" = 124 ]; then
        fail "$*: still running after $BOUND s"
    elif [ "$status" != "$want" ]; then
        fail "$*: status $status, not $want: $(head -c 300 "$work/err")"
    elif ! head -1 "$work/err" | grep -qE -- "$said"; then
        fail "$*: said '$(head -1 "$work/err")', not /$said/"
    fi
}

run 2 "--shift '2147483647': not a whole number from 0 to 600" --tolerance "$data" 1 "$script" --shift 2147483647
run 2 "--trials '99999999999': not a whole number from 1 to 10000" --tolerance "$data" 1 "$script" --trials 99999999999
run 2 "--trials '0': not" --table "$data" "$scripts" --trials 0
run 2 "--beam '1e9': not" --search "$data" 1 "$work/x.moves" --beam 1e9
run 2 "--kill-worth 'lots': not a number" --search "$data" 1 "$work/x.moves" --kill-worth lots
run 2 "LEVEL '1abc': not a whole number" "$data" 1abc "$script"
run 2 "LEVEL '4294967297': not a whole number" "$data" 4294967297 "$script"
run 2 "LEVEL '0': not a whole number" "$data" 0 "$script"
run 2 "/dev/zero: the script is not a regular file" "$data" 1 /dev/zero
run 2 "fifo.moves: the script is not a regular file" --tolerance "$data" 1 "$work/fifo.moves"
run 2 "huge.moves: the script is larger than 1048576 bytes" "$data" 1 "$work/huge.moves"
run 2 "long.moves:1: the script is longer than 216000 ticks" "$data" 1 "$work/long.moves"
run 1 "levels: the level list cannot be opened" "$work/notdata" 1 "$script"
# A data folder whose level list is a FIFO or /dev/zero: the whole game and
# the table read the list first, and waited on the FIFO for good.
mkdir "$work/fifo-data" "$work/zero-data"
for name in $(ls "$data"); do
    [ "$name" = levels ] || ln -s "$data/$name" "$work/fifo-data/$name"
    [ "$name" = levels ] || ln -s "$data/$name" "$work/zero-data/$name"
done
mkfifo "$work/fifo-data/levels"
ln -s /dev/zero "$work/zero-data/levels"
for folder in fifo-data zero-data; do
    run 1 "levels: the level list is not a regular file" --table "$work/$folder" "$scripts" --trials 1
    run 1 "levels: the level list is not a regular file" --demo "$work/$folder" "$scripts" "$work/x.demo"
    run 1 "levels: the level list is not a regular file" --tolerance "$work/$folder" 1 "$script"
done
run 1 "/dev/full: cannot write the demo: not a plain file" --demo "$data" "$scripts" /dev/full
run 1 "cannot write the script: not a plain file" --search "$data" 1 /dev/null --beam 50

# Under a file-size limit of 0, as on a full disk: the old file stays whole
# and nothing is left beside it.
printf 'an old demo\n' >"$work/old.demo"
cp "$script" "$work/polished.moves"
# limited ARG...: the tool under the limit, its stderr through a pipe (which
# the limit does not touch) into $work/err; sets $status.
limited() {
    (ulimit -f 0; exec "$replay" "$@") 2>&1 >/dev/null | cat >"$work/err"
    status=${PIPESTATUS[0]}
}
limited --demo "$data" "$scripts" "$work/old.demo"
[ "$status" = 1 ] || fail "--demo under a full disk: status $status, not 1: $(cat "$work/err")"
grep -q "old.demo: cannot write the demo: File too large" "$work/err" || fail "--demo said '$(cat "$work/err")'"
[ "$(cat "$work/old.demo")" = "an old demo" ] || fail "--demo under a full disk changed the old demo"
limited --polish "$data" 1 "$work/polished.moves" --harden 2
[ "$status" = 1 ] || fail "--polish under a full disk: status $status, not 1: $(cat "$work/err")"
grep -q "polished.moves: cannot write the script: File too large" "$work/err" || fail "--polish said '$(cat "$work/err")'"
cmp -s "$script" "$work/polished.moves" || fail "--polish under a full disk changed the script"
leftover=$(ls "$work" | grep '\.tmp$')
[ -z "$leftover" ] || fail "temporary files left: $leftover"
[ "$failures" = 0 ] && echo PASS
exit $((failures > 0))
