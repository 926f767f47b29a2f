#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# a number of executions, all at once, then prints executions, time and
# findings per target. Usage: tools/fuzz.sh [RUNS] [TARGET...]
#   RUNS     executions per target (default 10000000; 100000 for a quick run)
#   TARGET   sheet, utf8, version_document, results_record, script_line (default: all)
# The seed corpora in fuzz/corpus/ are read, never written: new inputs grow a
# working copy in build-fuzz/corpus/, and any crash, leak or time-out is kept
# in build-fuzz/findings/TARGET/. Exits 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-10000000}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(sheet utf8 version_document results_record script_line); fi
# Inputs up to 4 KiB: deeper than any parser's nesting limit, and fast to
# mutate; the larger seeds are replayed whole by the CTest replays.
max_len=${FUZZ_MAX_LEN:-4096}

mkdir -p build-fuzz
cmake --preset fuzz >build-fuzz/configure.log 2>&1 ||
  { cat build-fuzz/configure.log; exit 1; }
cmake --build --preset fuzz --target "${targets[@]/%/_fuzzer}"

run_one() {
  local name=$1
  local work=build-fuzz/corpus/$name findings=build-fuzz/findings/$name
  mkdir -p "$work" "$findings"
  local start end dict=()
  # A target's dictionary holds the words of its format, for parsers built
  # without coverage (Debian's tinyxml2).
  if [ -f "fuzz/$name.dict" ]; then dict=(-dict="fuzz/$name.dict"); fi
  start=$(date +%s.%N)
  set +e
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "build-fuzz/fuzz/${name}_fuzzer" -runs="$runs" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "${dict[@]}" -artifact_prefix="$findings/" "$work" "fuzz/corpus/$name" \
    >"build-fuzz/$name.log" 2>&1
  echo $? >"build-fuzz/$name.status"
  set -e
  end=$(date +%s.%N)
  echo "$start $end" >"build-fuzz/$name.time"
}

for name in "${targets[@]}"; do run_one "$name" & done
wait

status=0
printf '%-18s %14s %10s %10s %9s\n' target executions seconds exec/s findings
for name in "${targets[@]}"; do
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$name.log" | tail -1)
  read -r start end <"build-fuzz/$name.time"
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  found=$(find "build-fuzz/findings/$name" -type f | wc -l)
  code=$(cat "build-fuzz/$name.status")
  rate=$(awk -v n="${executed:-0}" -v s="$seconds" 'BEGIN { printf "%d", (s > 0) ? n / s : 0 }')
  printf '%-18s %14s %10s %10s %9s\n' "$name" "${executed:-?}" "$seconds" "$rate" "$found"
  if [ "$found" -gt 0 ] || [ "$code" -ne 0 ]; then
    status=1
    echo "  $name: exit $code, see build-fuzz/$name.log and build-fuzz/findings/$name/" >&2
  fi
done
exit $status
