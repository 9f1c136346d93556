#!/usr/bin/env bash
# scripts/install-deps and the Makefile's use of it, with the package tools
# stood in for (nothing is installed):
#   install_deps.sh SOURCE
# - `make play` asks for what building and playing need, `make test` and
#   `make test-sanitize` for the tests' packages as well;
# - the playing set has no test or packaging tool, the test set has them;
# - a user without sudo is told what to run as root, once, with status 1;
# - while another package manager holds the lock it waits, says so and goes
#   on once the lock is free; past its bound it says so, with status 1.
set -uo pipefail
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/infamy-deps-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The stand-ins: dpkg-query finds nothing installed; apt-get writes its
# arguments to $work/apt.log and, while $work/locked holds a number above 0,
# refuses as apt-get does when another holds the lock, one fewer each time;
# id says a normal user or root as $work/uid says.
bin=$work/bin
mkdir -p "$bin"
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat >"$bin/apt-get" <<EOF
#!/bin/sh
echo "\$*" >>"$work/apt.log"
left=\$(cat "$work/locked" 2>/dev/null || echo 0)
if [ "\$left" -gt 0 ]; then
    echo \$((left - 1)) >"$work/locked"
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 42 (apt)" >&2
    exit 100
fi
exit 0
EOF
cat >"$bin/id" <<EOF
#!/bin/sh
cat "$work/uid"
EOF
chmod +x "$bin"/*
# Everything else the script uses, but not sudo.
for tool in bash sh env grep cat ls mktemp rm sleep; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done

# deps [ARGS]: runs the script with the stand-ins, into $work/out and
# $work/err; sets $status.
deps() {
    : >"$work/apt.log"
    PATH=$bin INFAMY_LOCK_WAIT=${LOCK_WAIT:-600} bash "$source/scripts/install-deps" "$@" \
        >"$work/out" 2>"$work/err"
    status=$?
}
installed() { grep '^install' "$work/apt.log" | tail -1; }

# The sets.
echo 0 >"$work/uid"
deps
play_set=$(installed)
[ "$status" -eq 0 ] || fail "the playing set: status $status: $(cat "$work/err")"
for p in build-essential cmake liballegro4-dev libx11-dev imagemagick; do
    grep -qw -- "$p" <<<"$play_set" || fail "the playing set lacks $p: $play_set"
done
for p in libgtest-dev xvfb lintian clang debhelper sox; do
    grep -qw -- "$p" <<<"$play_set" && fail "the playing set holds $p: $play_set"
done
deps --test
test_set=$(installed)
for p in liballegro4-dev libgtest-dev libgmock-dev xvfb xdotool x11-utils lintian clang debhelper; do
    grep -qw -- "$p" <<<"$test_set" || fail "the test set lacks $p: $test_set"
done
deps --everything
[ "$status" -eq 2 ] || fail "an unknown option: status $status"

# The Makefile: which set each target asks for.
dry() { make -n -C "$source" "$1" 2>/dev/null | grep 'scripts/install-deps'; }
[ "$(dry play)" = "scripts/install-deps" ] || fail "make play runs: $(dry play)"
for target in test test-sanitize deb; do
    [ "$(dry "$target")" = "scripts/install-deps --test" ] || fail "make $target runs: $(dry "$target")"
done

# No sudo.
echo 1000 >"$work/uid"
deps
[ "$status" -eq 1 ] || fail "without sudo: status $status"
[ -s "$work/apt.log" ] && fail "without sudo apt-get ran: $(cat "$work/apt.log")"
grep -q "command not found" "$work/err" && fail "without sudo: $(cat "$work/err")"
grep -q "su -c 'apt-get update && apt-get install --no-install-recommends build-essential" \
    "$work/err" || fail "without sudo it does not say what to run: $(cat "$work/err")"
[ "$(grep -c 'missing' "$work/err")" -eq 1 ] || fail "without sudo, said more than once: $(cat "$work/err")"

# The lock, held for two tries, then free.
echo 0 >"$work/uid"
echo 2 >"$work/locked"
deps
[ "$status" -eq 0 ] || fail "the lock freed: status $status: $(cat "$work/err")"
[ "$(grep -c . "$work/apt.log")" -ge 3 ] && tail -1 "$work/apt.log" | grep -q '^install' ||
    fail "the lock freed: apt-get ran as $(cat "$work/apt.log")"
[ "$(grep -c 'waiting for it' "$work/err")" -eq 1 ] || fail "the lock freed: $(cat "$work/err")"

# The lock held past the bound.
echo 1000000 >"$work/locked"
LOCK_WAIT=5 deps
[ "$status" -eq 1 ] || fail "the lock held: status $status"
grep -q "still holds the package lock after 5 s" "$work/err" || fail "the lock held: $(cat "$work/err")"
[ "$(grep -c . "$work/apt.log")" -le 3 ] || fail "the lock held: $(grep -c . "$work/apt.log") tries"

if [ "$failures" -gt 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "install-deps: all passed"
