#!/usr/bin/env bash
# check_fixture.sh MAKER CHECKER NAME DIR FONT DAT STATUS [--exactly] EXPECTED...
# Makes the fixture folder NAME in DIR, runs the checker on it and expects exit
# status STATUS and every EXPECTED text among the report lines, with DIR in
# place of the word DIR; one that ends in "..." need only start a line. With
# --exactly the report has no other lines. With CHECK_STATE_OF set to a data
# folder, the fixture is checked as a state folder kept for its levels.
set -u
maker=$1 checker=$2 name=$3 dir=$4 font=$5 dat=$6 status=$7
shift 7
exactly=0
if [ "${1-}" = --exactly ]; then
    exactly=1
    shift
fi

rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
"$maker" "$name" "$dir" "$font" "$dat" || exit 1
if [ -n "${CHECK_STATE_OF-}" ]; then
    out=$("$checker" --state "$dir" "$CHECK_STATE_OF" 2>&1)
else
    out=$("$checker" "$dir" 2>&1)
fi
got=$?
printf '%s\n' "$out"

failed=0
if [ "$got" != "$status" ]; then
    echo "FAIL: exit status $got, expected $status"
    failed=1
fi
for want in "$@"; do
    want=${want//DIR/$dir}
    match=-x
    if [ "${want%...}" != "$want" ]; then
        want=${want%...}
        match=
    fi
    if ! grep -q $match -F -- "$want" <<<"$out"; then
        echo "FAIL: no line '$want'"
        failed=1
    fi
done
lines=$(printf '%s\n' "$out" | wc -l)
if [ $exactly = 1 ] && [ "$lines" != $# ]; then
    echo "FAIL: $lines report lines, expected exactly $#"
    failed=1
fi
exit $failed
