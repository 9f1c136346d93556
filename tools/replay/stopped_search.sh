# A search stopped by a signal leaves no data mirror behind: for each of
# SIGINT, SIGTERM and SIGHUP, a search is started, seen working inside its
# mirror, stopped, and the mirror is gone; and a hangup ignored from the
# start (nohup) stays ignored. Waits are on conditions, with generous bounds.
# Usage: stopped_search.sh REPLAY DATA
set -um # job control: background jobs keep the default SIGINT
replay=$1 data=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/infamy-stopped-XXXXXX") || exit 1
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# signal_mask PID FIELD: the process's SigCgt or SigIgn mask, as a number.
signal_mask() { echo $((0x$(awk -v f="$2:" '$1 == f {print $2}' "/proc/$1/status" 2>/dev/null))); }
SIGHUP_BIT=$((1 << 0)) SIGTERM_BIT=$((1 << 14))

# Starts a search of the last level (seconds of work) in the background:
# sets $pid, and $mirror once the search works inside it with its handlers
# in place.
start_search() {
    "$@" "$replay" --search "$data" 8 "$out/found.moves" >/dev/null 2>&1 &
    pid=$!
    mirror=
    for _ in $(seq 600); do
        mirror=$(readlink "/proc/$pid/cwd" 2>/dev/null) || mirror=
        case $mirror in
        /tmp/infamy-data-*) (($(signal_mask "$pid" SigCgt) & SIGTERM_BIT)) && break ;;
        esac
        mirror=
        sleep 0.1
    done
    [ -n "$mirror" ] || { kill -KILL "$pid" 2>/dev/null; fail "the search never entered its mirror"; }
}

for sig in INT TERM HUP; do
    start_search
    [ -d "$mirror" ] || fail "SIG$sig: no mirror folder $mirror"
    kill -"$sig" "$pid"
    wait "$pid"
    status=$?
    [ "$status" -gt 128 ] || fail "SIG$sig: the search ended with status $status, not by the signal"
    [ ! -e "$mirror" ] || { rm -rf "$mirror"; fail "SIG$sig: the mirror $mirror stayed"; }
    echo "SIG$sig: stopped with status $status, $mirror removed"
done

start_search nohup
(($(signal_mask "$pid" SigIgn) & SIGHUP_BIT)) || fail "under nohup the search caught the hangup"
kill -TERM "$pid"
wait "$pid"
[ ! -e "$mirror" ] || { rm -rf "$mirror"; fail "after nohup and SIGTERM, the mirror $mirror stayed"; }
echo "nohup: the hangup stays ignored, SIGTERM stopped it, $mirror removed"
echo "PASS"
