#!/bin/sh
# Runs the fuzz targets of a fuzz build, each to its depth, at most FUZZ_JOBS at a time.
#   tests/fuzz/run.sh BUILD_DIR [TARGET...]     (every target when none is named)
# Each target starts from its seed corpus (tests/fuzz/corpus/NAME, left untouched) in a work
# corpus under BUILD_DIR/fuzz-work/NAME, which also holds its log and any crashing input.
# FUZZ_RUNS sets the depth of every target; FUZZ_JOBS (default 3) the runs at a time.
set -u
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--one" ]; then
  build=$2
  name=$3
  # The data-file target loads and saves twice per input: a tenth of the depth.
  case $name in datafile) runs=${FUZZ_RUNS:-100000} ;; *) runs=${FUZZ_RUNS:-1000000} ;; esac
  # Inputs may grow to where the parsers' limits lie (a post's field cap, a refusal list past
  # its last shown line, bodies of tens of kilobytes), far past libFuzzer's default.
  case $name in request) max_len=131072 ;; *) max_len=65536 ;; esac
  # The targets that read field names and keys get them as a dictionary.
  dict=
  if [ -f "$here/$name.dict" ]; then dict=-dict=$here/$name.dict; fi
  work=$build/fuzz-work/$name
  mkdir -p "$work/corpus"
  cp "$here/corpus/$name/"* "$work/corpus/"
  log=$work/fuzz.log
  "$build/tests/fuzz/fuzz_$name" -runs="$runs" -max_len="$max_len" $dict -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" >"$log" 2>&1
  status=$?
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ] && [ "${executed:-0}" -ge "$runs" ]; then
    echo "fuzz $name: passed, $executed executions"
  else
    echo "fuzz $name: FAILED (exit $status, ${executed:-0} executions), see $log"
  fi
  exit 0
fi

build=$(cd "${1:?usage: tests/fuzz/run.sh BUILD_DIR [TARGET...]}" && pwd)
shift
targets=${*:-request template datafile exchange_xml unit_answers keypad dset}
# The targets' scratch files go to memory where it can be had.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
results=$(printf '%s\n' $targets | xargs -P "${FUZZ_JOBS:-3}" -I{} "$0" --one "$build" {})
printf '%s\n' "$results"
passed=$(printf '%s\n' "$results" | grep -c ': passed')
failed=$(printf '%s\n' "$results" | grep -c ': FAILED')
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
