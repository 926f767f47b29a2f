#!/usr/bin/env bash
# ThreadSanitizer run of everything that crosses threads in the game: the
# HTTP client (its worker and the main thread's delivery), HTTPS, the
# version check on top of it, and the picture worker (decodes ahead, claims,
# cancels, every screen's preloads, and a soak with the worker on). Builds
# into build-tsan/; exits non-zero on any data race or failed test.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target engine_tests game_tests reliability_tests soak_driver

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# Newer kernels randomise more address bits than this ThreadSanitizer maps;
# without address randomisation it always finds its shadow memory.
run() { setarch "$(uname -m)" -R "$@"; }

run build-tsan/tests/engine/engine_tests --gtest_filter='HttpClient*:Https*:TextureCache*:Renderer*:SpriteSheet*:ParallelJobs*'
run build-tsan/tests/game/game_tests --gtest_filter='VersionCheck*:*VersionDocument*:Menseki*:Preload*:EveryScreen/*'
run build-tsan/tests/reliability/reliability_tests --gtest_filter='VersionCheckOverHttps*'
run build-tsan/tests/reliability/soak_driver --seed 3 --events 3000 --warmup 3000
echo "ThreadSanitizer: no data race in the HTTP client, HTTPS, the version check, the picture worker or the scaling helpers"
