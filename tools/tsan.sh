#!/usr/bin/env bash
# ThreadSanitizer run of everything that crosses threads in the game: the
# HTTP client (its worker and the main thread's delivery), HTTPS, and the
# version check on top of it. Builds into build-tsan/; exits non-zero on any
# data race or failed test.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target engine_tests game_tests reliability_tests

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# Newer kernels randomise more address bits than this ThreadSanitizer maps;
# without address randomisation it always finds its shadow memory.
run() { setarch "$(uname -m)" -R "$@"; }

run build-tsan/tests/engine/engine_tests --gtest_filter='HttpClient*:Https*'
run build-tsan/tests/game/game_tests --gtest_filter='VersionCheck*:*VersionDocument*:Menseki*'
run build-tsan/tests/reliability/reliability_tests --gtest_filter='VersionCheckOverHttps*'
echo "ThreadSanitizer: no data race in the HTTP client, HTTPS or the version check"
