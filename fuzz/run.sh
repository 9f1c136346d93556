#!/usr/bin/env bash
# Runs one fuzz target on its corpus: the seeds made by infamy-fuzz-seeds and,
# when a data folder is given, the game's own files of that kind.
#   fuzz/run.sh BIN_DIR DATA_DIR WORK_DIR TARGET [libFuzzer options...]
# Crashes are kept as WORK_DIR/artifacts/TARGET-crash-*; the corpus grows in
# WORK_DIR/corpus/TARGET.
set -euo pipefail
bin=$1 data=$2 work=$3 target=$4
shift 4

corpus=$work/corpus/$target
seeds=$work/seeds
mkdir -p "$corpus" "$work/artifacts" "$work/tmp"
# The targets' scratch folders, which each target removes however it ends.
export TMPDIR=$work/tmp
if [ ! -d "$seeds/$target" ]; then
  "$bin/infamy-fuzz-seeds" "$seeds.tmp.$$" >/dev/null
  mkdir -p "$seeds"
  cp -r "$seeds.tmp.$$"/. "$seeds"/ 2>/dev/null || true
  rm -rf "$seeds.tmp.$$"
fi
cp -n "$seeds/$target"/* "$corpus"/ 2>/dev/null || true

# The game's files, small enough to mutate quickly.
max_len=32768
copy_data() {
  [ -n "$data" ] && [ -d "$data" ] || return 0
  find "$data" -maxdepth 1 -type f -size -${max_len}c "$@" -exec cp -n {} "$corpus"/ \;
}
case $target in
  bmp | pcx | tga | wav) copy_data -iname "*.$target" ;;
  anim) copy_data -name "*.anim" ;;
  levels) copy_data -name levels ;;
  acts) copy_data -name acts ;;
  font) copy_data -name "*.dat" ;;
esac

exec "$bin/fuzz_$target" "$corpus" -max_len=$max_len -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$work/artifacts/$target-" -print_final_stats=1 "$@"
