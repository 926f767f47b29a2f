#!/usr/bin/env bash
# The full reliability run:
#  1. SEEDS seeds of EVENTS random events each on the headless game in the
#     AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan): no
#     crash, no sanitizer report, no leak, no broken invariant;
#  2. the same seeds in the plain build (build), where resident memory means
#     what it says: less than 5 MB of growth after the warm-up;
#  3. KILLS kills of each kind while results and settings are stored.
#   Usage: tools/soak.sh [SEEDS] [EVENTS] [KILLS]    (default 10 100000 1000)
# Each seed's output is kept in BUILD/soak/seed-N.log; a failing seed names
# the event to replay with `BUILD/tests/reliability/soak_driver --seed N --events E`.
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=${1:-10}
events=${2:-100000}
kills=${3:-1000}
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs" --target soak_driver reliability_tests
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs" --target soak_driver

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0

soak() {
  local build=$1
  mkdir -p "$build/soak"
  seq 1 "$seeds" | xargs -P "$jobs" -I{} sh -c "'$build/tests/reliability/soak_driver' --seed {} --events $events \
    >'$build/soak/seed-{}.log' 2>&1; echo \$? >'$build/soak/seed-{}.status'"
  for seed in $(seq 1 "$seeds"); do
    local code
    code=$(cat "$build/soak/seed-$seed.status")
    echo "$build, seed $seed: exit $code"
    grep '^soak:' "$build/soak/seed-$seed.log" | grep -v 'events per scene' | sed 's/^/  /' || true
    if [ "$code" -ne 0 ]; then
      status=1
      grep -E 'ERROR|runtime error|leak' "$build/soak/seed-$seed.log" | head -5 | sed 's/^/  /' || true
    fi
  done
}

soak build-asan
soak build
TK_CRASH_KILLS=$kills build-asan/tests/reliability/reliability_tests --gtest_filter='CrashConsistency*' || status=1
exit $status
