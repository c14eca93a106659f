#!/usr/bin/env bash
# fuzz_seeds.sh <fuzz target> <work folder> [<seed corpus folder>]
# Runs a libFuzzer target over every seed of its corpus (when it has one), then
# fuzzes from them for a few seconds (QOR_FUZZ_SECONDS, 5 by default) with a
# fixed random seed. New inputs go to the work folder, never into the corpus.
# Fails when an input crashes the target, trips a sanitizer or runs longer
# than 10 s; libFuzzer names the input and keeps it in the work folder.
set -euo pipefail
program=$1
work=$2
seeds=${3:-}
rm -rf "$work"
mkdir -p "$work/corpus"
cd "$work"
folders=("$work/corpus")
if [ -n "$seeds" ]; then
  if [ -z "$(ls -A "$seeds" 2>/dev/null)" ]; then
    echo "fuzz_seeds: no seeds in $seeds" >&2
    exit 1
  fi
  folders+=("$seeds")
fi
exec "$program" -seed=1 -max_total_time="${QOR_FUZZ_SECONDS:-5}" -timeout=10 -print_final_stats=1 "${folders[@]}"
