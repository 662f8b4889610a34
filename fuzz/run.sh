#!/usr/bin/env bash
# Runs the libFuzzer harnesses of a fuzzing build one after another, each for a bounded time, and prints how many
# inputs each ran and what it found. A finding (a crash, a sanitizer report, an escaping exception, more than a second
# on one input, more than 2 GB) stops that harness; its input is kept in BUILD/findings/NAME/ and the run fails.
# A timeout is tried again on its own first: on a busy machine a fast input can be held up, and when it then needs
# less than a second of processor time it is set aside in BUILD/findings/NAME/unrepeated/ and fuzzing goes on for the
# time left.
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

# Memory is not handed back to the system while fuzzing: on a busy machine those calls stall inside the allocator,
# where a timeout then deadlocks libFuzzer's own report.
export ASAN_OPTIONS="detect_leaks=1:allocator_release_to_os_interval_ms=-1"
export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
limits=(-timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=2048)
# Harnesses that read files write each input to a temporary folder: in memory, where a busy disk cannot hold them
# up, and inside one folder of this run's, removed at the end, since a stopped fuzzer leaves its own folder behind.
memory=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  memory=/dev/shm
fi
TMPDIR=$(mktemp -d "$memory/delvinger-fuzz-run-XXXXXX") || exit 2
export TMPDIR
fuzzer=
trap '[ -n "$fuzzer" ] && kill -KILL "$fuzzer" 2> /dev/null; rm -rf "$TMPDIR"' EXIT

# A fuzzer may hang while it reports a timeout (its report allocates, and the input it interrupted may hold the
# allocator's lock), or never end: it is stopped this many seconds after its alarm, or after its time.
hang_grace=60
alarm='^ALARM: working on the last Unit'

# Runs the fuzzer given, stopping it when it hangs; its status is that of the fuzzer, 137 when it was stopped.
run_fuzzer() {
  local deadline=$((SECONDS + $2 + hang_grace)) alarms alarmed=
  alarms=$(grep -ac "$alarm" "$log")
  "$1" -max_total_time="$2" "${limits[@]}" -print_final_stats=1 -artifact_prefix="$findings/" \
    "${dict[@]}" "${corpus[@]}" >> "$log" 2>&1 &
  fuzzer=$!
  while kill -0 "$fuzzer" 2> /dev/null; do
    sleep 2
    if [ -z "$alarmed" ] && [ "$(grep -ac "$alarm" "$log")" -gt "$alarms" ]; then
      alarmed=$SECONDS
      deadline=$((SECONDS + hang_grace))
    fi
    if [ $SECONDS -ge $deadline ]; then
      kill -KILL "$fuzzer"
    fi
  done 2> /dev/null
  wait "$fuzzer" 2> /dev/null
  local status=$?
  fuzzer=
  return $status
}

# The processor time, in milliseconds, the program takes to run the one input given, start-up included.
processor_ms() {
  local cpu user system
  cpu=$( { TIMEFORMAT='%3U %3S'; time "$1" -timeout=60 "${limits[@]:1}" "$2" > /dev/null 2>&1; } 2>&1 ) || return 1
  read -r user system <<< "$cpu"
  echo $((10#${user/./} + 10#${system/./}))
}

# True when every finding named is a timeout that takes less than a second of processor time when tried again alone.
# A busy machine stretches the wall-clock time libFuzzer measures, not the processor time; it does stretch the
# start-up, which can come near a second by itself, so the time an empty input takes is not counted.
unrepeated_timeouts() {
  local program=$1 start_up taken
  shift
  : > "$TMPDIR/empty-input"
  start_up=$(processor_ms "$program" "$TMPDIR/empty-input") || return 1
  for finding in "$@"; do
    case "$(basename "$finding")" in
      timeout-*)
        taken=$(processor_ms "$program" "$finding") || return 1
        [ $((taken - start_up)) -lt 1000 ] || return 1
        ;;
      *) return 1 ;;
    esac
  done
}

failed=0
summary=()
for name in "${names[@]}"; do
  manifest="$build/harnesses/$name.txt"
  if [ ! -f "$manifest" ]; then
    echo "fuzz: no harness named $name in $build" >&2
    exit 2
  fi
  program="$build/fuzz/fuzz_$name"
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
  mkdir -p "$build/work/$name" "$findings/unrepeated" "$build/logs"
  : > "$log"

  echo "fuzz: $name for $seconds s (log: $log)"
  executions=0
  set_aside=0
  hung=0
  found=()
  status=0
  end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ]; do
    before=$(ls "$findings")
    logged=$(wc -l < "$log")
    run_fuzzer "$program" $((end - SECONDS))
    status=$?
    if [ $status -eq 137 ]; then
      echo "fuzz: the fuzzer hung and was stopped" >> "$log"
      hung=$((hung + 1))
    fi
    ran=$(tail -n +$((logged + 1)) "$log" | grep -ao 'stat::number_of_executed_units: [0-9]*' | grep -o '[0-9]*$')
    if [ -z "$ran" ]; then
      # A stopped fuzzer prints no final statistics; its last progress line counts what it ran.
      ran=$(tail -n +$((logged + 1)) "$log" | grep -ao '^#[0-9]*' | tail -n 1 | tr -d '#')
    fi
    executions=$((executions + ${ran:-0}))
    mapfile -t found < <(comm -13 <(echo "$before") <(ls "$findings") | sed "s|^|$findings/|")
    if [ ${#found[@]} -gt 0 ] && unrepeated_timeouts "$program" "${found[@]}"; then
      mv "${found[@]}" "$findings/unrepeated/"
      set_aside=$((set_aside + ${#found[@]}))
      found=()
      status=0
      continue
    fi
    # A fuzzer stopped before it wrote its input leaves nothing to judge; fuzzing goes on for the time left.
    if [ ${#found[@]} -eq 0 ] && [ $status -eq 137 ]; then
      status=0
      continue
    fi
    break
  done

  coverage=$(grep -ao 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1)
  line="$name: $executions executions, ${coverage:-no coverage reported}, ${#found[@]} findings"
  if [ ${#found[@]} -gt 0 ]; then
    line="$line: ${found[*]}"
    failed=1
  elif [ "$status" -ne 0 ]; then
    line="$line, but the fuzzer failed with status $status (see $log)"
    failed=1
  fi
  if [ $hung -gt 0 ]; then
    line="$line ($hung fuzzer processes hung and were stopped; see $log)"
  fi
  if [ $set_aside -gt 0 ]; then
    line="$line ($set_aside timeouts did not repeat alone: $findings/unrepeated/)"
  fi
  echo "fuzz: $line"
  summary+=("$line")
done

echo
echo "Fuzzing summary ($seconds s per harness):"
printf '  %s\n' "${summary[@]}"
exit $failed
