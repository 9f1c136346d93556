# A search stopped by any signal leaves nothing behind: it works in the data
# folder itself and makes no folder of its own, so SIGINT, SIGTERM, SIGHUP,
# SIGKILL and SIGABRT (a crash) each end it with nothing new in the temporary
# folder and the data folder as it was. Waits are on conditions, with
# generous bounds.
# Usage: stopped_search.sh REPLAY DATA
set -um # job control: background jobs keep the default SIGINT
replay=$1 data=$(cd "$2" && pwd -P)
out=$(mktemp -d "${TMPDIR:-/tmp}/infamy-stopped-XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# What a stopped tool could leave: folders in the temporary folders, files
# in the data folder.
leavings() {
    ls -d /tmp/infamy-data-* "${TMPDIR:-/tmp}"/infamy-data-* 2>/dev/null | sort -u
    ls -A "$data"
}

# Starts a search of the last level (seconds of work) in the background and
# sets $pid once it works in the data folder.
start_search() {
    "$replay" --search "$data" 8 "$out/found.moves" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 600); do
        [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$data" ] && return
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    fail "the search never worked in $data"
}

before=$(leavings)
for sig in INT TERM HUP KILL ABRT; do
    start_search
    kill -"$sig" "$pid"
    wait "$pid"
    status=$?
    [ "$status" -gt 128 ] || fail "SIG$sig: the search ended with status $status, not by the signal"
    after=$(leavings)
    [ "$after" = "$before" ] || fail "SIG$sig left: $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')"
    [ ! -e "$out/found.moves" ] || fail "SIG$sig: a script was written half-way"
    echo "SIG$sig: stopped with status $status, nothing left behind"
done
echo "PASS"
