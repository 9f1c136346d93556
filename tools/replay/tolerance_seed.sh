# The jittered trials report their seed, and the seed replays them: a run
# without --seed prints the fresh seed it drew, a run at that seed prints the
# same figures, and a run at a given seed names it.
# Usage: tolerance_seed.sh REPLAY DATA SCRIPT
set -u
replay=$1 data=$2 script=$3
fail() { echo "FAIL: $*"; exit 1; }

fresh=$("$replay" --tolerance "$data" 1 "$script" --trials 30 2>/dev/null) ||
    fail "the first level's script is below the bar: $fresh"
echo "$fresh"
seed=$(sed -n 's/.*; seed \([0-9][0-9]*\)$/\1/p' <<<"$fresh")
[ -n "$seed" ] || fail "no seed in: $fresh"
again=$("$replay" --tolerance "$data" 1 "$script" --trials 30 --seed "$seed" 2>/dev/null)
[ "$again" = "$fresh" ] || fail "seed $seed does not replay the trials: '$again' after '$fresh'"

given=$("$replay" --tolerance "$data" 1 "$script" --trials 30 --seed 18446744073709551615 2>/dev/null)
grep -q '; seed 18446744073709551615$' <<<"$given" || fail "the given seed is not the one named: $given"
for bad in -1 12x ""; do
    "$replay" --tolerance "$data" 1 "$script" --seed "$bad" >/dev/null 2>&1
    [ $? = 2 ] || fail "--seed '$bad' is not refused as a usage error"
done
echo "PASS"
