#!/usr/bin/env bash
# Runs the libFuzzer harnesses of a fuzzing build one after another, each for a bounded time, and prints how many
# inputs each ran and what it found. A finding (a crash, a sanitizer report, an escaping exception, more than a second
# on one input, more than 2 GB) stops that harness; its input is kept in BUILD/findings/NAME/ and the run fails.
# New interesting inputs go to BUILD/work/NAME/, never into the committed corpus.
#
#     fuzz/run.sh BUILD SECONDS [NAME...]      (every harness of the build when no name is given)
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD SECONDS [NAME...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for manifest in "$build"/harnesses/*.txt; do
    names+=("$(basename "$manifest" .txt)")
  done
fi

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

failed=0
summary=()
for name in "${names[@]}"; do
  manifest="$build/harnesses/$name.txt"
  if [ ! -f "$manifest" ]; then
    echo "fuzz: no harness named $name in $build" >&2
    exit 2
  fi
  corpus=("$build/work/$name")
  dict=()
  while read -r kind path; do
    case "$kind" in
      corpus) corpus+=("$path") ;;
      dict) dict=("-dict=$path") ;;
    esac
  done < "$manifest"
  findings="$build/findings/$name"
  log="$build/logs/$name.log"
  mkdir -p "$build/work/$name" "$findings" "$build/logs"
  before=$(ls "$findings" | wc -l)

  echo "fuzz: $name for $seconds s (log: $log)"
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "${corpus[@]}" > "$log" 2>&1
  status=$?

  executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  found=$(( $(ls "$findings" | wc -l) - before ))
  line="$name: ${executions:-0} executions, $found findings"
  if [ "$found" -gt 0 ]; then
    line="$line: $(ls -t "$findings" | head -"$found" | sed "s|^|$findings/|" | tr '\n' ' ')"
    failed=1
  elif [ "$status" -ne 0 ]; then
    line="$line, but the fuzzer failed with status $status (see $log)"
    failed=1
  fi
  echo "fuzz: $line"
  summary+=("$line")
done

echo
echo "Fuzzing summary ($seconds s per harness):"
printf '  %s\n' "${summary[@]}"
exit $failed
