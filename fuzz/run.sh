#!/usr/bin/env bash
# Runs every fuzz target, as built in build-fuzz/ (cmake --preset fuzz; make fuzz builds them and
# runs this), for a number of seconds (60 unless given), each from its seed corpus in
# fuzz/corpus/<target>/ and a working corpus in build-fuzz/corpus/<target>/, and prints the runs
# each made. A crash is kept in build-fuzz/crashes/ and fails the whole run.
#   fuzz/run.sh [SECONDS]
#   fuzz/run.sh --seeds     each target once over its seed corpus only, as make test does
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
seeds_only=no
[ "$seconds" = --seeds ] && seeds_only=yes
out="${FUZZ_DIR:-$root/build-fuzz}"
for target in "$root"/fuzz/*_fuzz.cpp; do
  name="$(basename "$target" .cpp)"
  [ -x "$out/$name" ] || { echo "$out/$name is not built: make fuzz builds the targets" >&2; exit 1; }
done

mkdir -p "$out/crashes"
status=0
summary=()
for target in "$root"/fuzz/*_fuzz.cpp; do
  name="$(basename "$target" .cpp)"
  work="$out/corpus/$name"
  mkdir -p "$work"
  log="$out/$name.log"
  if [ "$seeds_only" = yes ]; then
    "$out/$name" -runs=0 -print_final_stats=1 -artifact_prefix="$out/crashes/$name-" "$root/fuzz/corpus/$name" >"$log" 2>&1
  else
    echo "fuzzing $name for $seconds s"
    "$out/$name" -max_total_time="$seconds" -max_len=1024 -print_final_stats=1 -artifact_prefix="$out/crashes/$name-" \
      "$work" "$root/fuzz/corpus/$name" >"$log" 2>&1
  fi
  result=$?
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  if [ "$result" -ne 0 ]; then
    status=1
    summary+=("$name: FAILED after ${runs:-?} runs (see $log)")
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5
  elif [ "$seeds_only" = yes ]; then
    summary+=("$name: its seed corpus, no crash")
  else
    summary+=("$name: ${runs:-?} runs in $seconds s, no crash")
  fi
done
printf '%s\n' "${summary[@]}"
exit "$status"
