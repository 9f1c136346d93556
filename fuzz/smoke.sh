#!/usr/bin/env bash
# The fuzz.smoke test of the main build: builds the fuzz targets with clang in
# a tree of their own and runs each one briefly from its seeds and the game's
# data; then sees that no target leaves a scratch folder, neither from those
# runs nor killed outright in the middle of one.
#   fuzz/smoke.sh CLANGXX SOURCE_DIR BUILD_DIR DATA_DIR
set -euo pipefail
clangxx=$1 src=$2 build=$3 data=$4
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$src/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" -DINFAMY_FUZZ_DATA="$data" >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
# run.sh's TMPDIR for the targets.
runs_tmp=$build/fuzz-work/tmp
rm -rf "$runs_tmp"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# scratch_in DIR: a target's scratch folder is in DIR.
scratch_in() { find "$1" -maxdepth 1 -name 'infamy-fuzz-*' | grep -q .; }
no_scratch_in() { ! scratch_in "$1"; }
# wait_until SECONDS DESCRIPTION COMMAND...: polls COMMAND, failing the test
# with DESCRIPTION when it has not held within SECONDS.
wait_until() {
  local limit=$1 what=$2 since=$SECONDS
  shift 2
  until "$@"; do
    if [ $((SECONDS - since)) -ge "$limit" ]; then
      echo "FAIL: $what, after $limit s: $(find "${@: -1}" -maxdepth 1 -name 'infamy-fuzz-*')" >&2
      exit 1
    fi
    sleep 0.1
  done
}

wait_until 30 "the runs left scratch folders in $runs_tmp" no_scratch_in "$runs_tmp"
# Killed with SIGKILL, which no handler of the target sees: one target of the
# game's units, one of a library loader.
killed=$(mktemp -d "$build/killed.XXXXXX")
trap 'rm -rf "$killed"' EXIT
for target in levels bmp; do
  TMPDIR=$killed "$build/fuzz_$target" -max_total_time=600 >/dev/null 2>&1 &
  pid=$!
  wait_until 60 "fuzz_$target made no scratch folder in $killed" scratch_in "$killed"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  wait_until 30 "fuzz_$target killed left its scratch folder in $killed" no_scratch_in "$killed"
done
echo "no scratch folder left, by the runs or by the targets killed"
