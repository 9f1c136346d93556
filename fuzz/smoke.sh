#!/usr/bin/env bash
# The fuzz.smoke test of the main build: builds the fuzz targets with clang in
# a tree of their own and runs each one briefly from its seeds and the game's data.
#   fuzz/smoke.sh CLANGXX SOURCE_DIR BUILD_DIR DATA_DIR
set -euo pipefail
clangxx=$1 src=$2 build=$3 data=$4
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$src/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" -DINFAMY_FUZZ_DATA="$data" >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
ctest --test-dir "$build" --output-on-failure -j "$jobs"
