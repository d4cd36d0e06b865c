#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz for SECONDS each (default 60), one after another, from
# the committed seeds in tests/fuzz/corpus/<name>. New inputs go to build/fuzz/corpus/<name>;
# a crash is saved as build/fuzz/crashes/<name>-crash-* and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
status=0
for bin in build/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  name="${name#fuzz_}"
  work="build/fuzz/corpus/$name"
  mkdir -p "$work" build/fuzz/crashes
  echo "fuzz $name: ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$name-" \
      "$work" "tests/fuzz/corpus/$name" 2> "build/fuzz/$name.log"; then
    echo "fuzz $name: FAILED (see build/fuzz/$name.log and build/fuzz/crashes/)"
    tail -40 "build/fuzz/$name.log"
    status=1
  else
    grep -E "stat::number_of_executed_units" "build/fuzz/$name.log" || true
  fi
done
exit $status
