#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs every one, each
# figure printed with its goal: "FIGURE name = value [goal <= limit] met|MISSED".
# Lines marked INFO are figures without a goal, printed for context. Ends
# with the figures again; the status is 0 when every goal was met, 1 when one
# was missed, 2 when a benchmark could not measure.
# Usage: tools/bench.sh [--no-build]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-bench"
bin="$build/bench"

if [ "${1:-}" != "--no-build" ]; then
  ./tools/setup.sh
  # Warnings stay warnings here: GCC's -O3 analysis reports false positives
  # that the checked builds (tools/test.sh) do not see.
  cmake --preset bench >/dev/null
  cmake --build --preset bench -j "$(nproc 2>/dev/null || echo 2)"
fi

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0

echo "== machine"
echo "cpu:      $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores"
echo "memory:   $(awk '/MemTotal/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)"
echo "system:   $(uname -sr); load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "compiler: $(c++ --version | head -1)"
echo "SDL:      $(pkg-config --modversion sdl2), SDL_ttf $(pkg-config --modversion SDL2_ttf), libpng $(pkg-config --modversion libpng)"
echo "build:    $(grep -m1 '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt" | cut -d= -f2) in $build"

# Runs one benchmark, keeps its figures, and notes the worst outcome.
run() {
  local name=$1
  shift
  echo
  echo "== $name"
  local code=0
  "$@" 2>&1 | tee -a "$log" || code=${PIPESTATUS[0]}
  if [ "$code" -ge 2 ]; then
    echo "BENCHMARK FAILED TO MEASURE: $name (status $code)" | tee -a "$log"
    status=2
  elif [ "$code" -eq 1 ] && [ "$status" -lt 2 ]; then
    status=1
  fi
}

run "draw: one frame through the engine against a bare SDL loop" "$bin/draw_bench"
run "steady frames: work redone and heap allocations (new, malloc, SDL_malloc)" "$bin/steady_frame_bench"
run "replay: whole games from the first launch at 60 Hz, 1x and 2x, without and with drawing" "$bin/replay_bench"
run "start-up from exec to the first drawn frame" "$bin/startup_bench"
run "memory: peak resident size of a whole 2x game" "$bin/memory_bench"
run "headless speed: an 11-player game as QA runs it" "$bin/headless_speed_bench"
run "idle: the title left alone in a window" "$bin/idle_bench"
run "window: the play screen in a 1080x1920 window under Xvfb" \
  env SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1200x2000x24" "$bin/window_bench"
gbench=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
run "frame: one update frame of a 200-node scene, with its heap allocations" "$bin/frame_bench" "${gbench[@]}"
run "play: the accelerometer handler and one play frame" "$bin/play_bench" "${gbench[@]}"
run "results: storing a result on the real settings file" "$bin/results_bench" "${gbench[@]}"

# The end-to-end suite (the real program under scripts), as CTest runs it.
echo
echo "== end-to-end suite wall time"
e2e_start=$(date +%s.%N)
if ctest --test-dir "$build" -R '^e2e\.' -j "$(nproc 2>/dev/null || echo 2)" >"$build/e2e.log" 2>&1; then
  e2e_seconds=$(awk -v start="$e2e_start" -v end="$(date +%s.%N)" 'BEGIN {print end - start}')
  printf 'INFO   %-52s = %10.2f s      %s\n' "end-to-end suite: wall time" "$e2e_seconds" \
    "$(grep -c 'Test #' "$build/e2e.log") tests, ctest -j $(nproc 2>/dev/null || echo 2)" | tee -a "$log"
else
  echo "BENCHMARK FAILED TO MEASURE: end-to-end suite (see $build/e2e.log)" | tee -a "$log"
  status=2
fi

echo
echo "== instructions per play frame (callgrind)"
callgrind_dir="$build/callgrind"
mkdir -p "$callgrind_dir"
for mode in update:600 draw:60; do
  what=${mode%%:*}
  frames=${mode##*:}
  out="$callgrind_dir/play_$what.out"
  if ! valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" \
      "$bin/play_instructions_bench" "$frames" "$what" >"$callgrind_dir/play_$what.log" 2>&1; then
    echo "BENCHMARK FAILED TO MEASURE: callgrind $what (see $callgrind_dir/play_$what.log)" | tee -a "$log"
    status=2
    continue
  fi
  total=$(awk '/^totals:/ {print $2}' "$out")
  printf 'INFO   %-52s = %10d instr  %s frames counted; %s\n' "play frame ($what): instructions per frame" \
    $((total / frames)) "$frames" "$out" | tee -a "$log"
  callgrind_annotate "$out" 2>/dev/null | awk '/file:function/ {on = 1; next} on && /^-/ {next} on && NF && n < 5 {print "         " $0; n++}'
done

# Benchmarks of the other parts (Google Benchmark programs), as they stand.
for program in "$bin"/*_bench; do
  case $(basename "$program") in
    draw_bench | steady_frame_bench | replay_bench | startup_bench | memory_bench | headless_speed_bench | \
      play_instructions_bench | frame_bench | play_bench | results_bench | idle_bench | window_bench) continue ;;
  esac
  run "$(basename "$program")" "$program" "${gbench[@]}"
done

# The drawing and start-up goals, each beside the figures that measure it,
# with why a goal is missed where the benchmarks know.
echo
echo "== drawing only what changed, in the frame's format: the goals"
# goal WHAT PATTERN WHY-MISSED BEFORE [WHY-NOT-MEASURED]: BEFORE is the
# figure as the benchmarks last measured it before drawing only what changed
# and then before this round's window, thread and copy work ("first -> last").
goal() {
  local what=$1 pattern=$2 why=$3 before=$4 unmeasured=${5:-its benchmark printed no figure (see above)}
  local lines
  lines=$(grep -E "^FIGURE ($pattern)" "$log" || true)
  if [ -z "$lines" ]; then
    echo "NOT MEASURED  $what: $unmeasured"
    echo "        before: $before"
    return
  fi
  if grep -q ' MISSED ' <<<"$lines"; then
    echo "MISSED  $what${why:+ (where missed: $why)}"
  else
    echo "met     $what"
  fi
  echo "        before: $before"
  sed 's/^FIGURE /        /' <<<"$lines"
}
goal "play frame, software, 2x, p50 <= 2 ms, worst <= 8 ms" "replay 2x: play frame" \
  "the worst frames are the ones that make a picture's first scaled copies, and a loaded machine preempts single frames" \
  "about 6 / 32 ms -> 0.076 / 4.4 ms"
goal "drawn replay worst frame, 1x and 2x, <= 8 ms" "replay [12]x: drawn worst" \
  "a screen's first frame scales each of its pictures once; at 1x the launch's first frame is one large background copy that SDL's linear scaling cannot split across threads without changing its pixels" \
  "22 / 32 ms -> 16.7 / 26.5 ms"
goal "idle title in a window: <= 1% of one core, 0 pixels a frame" "idle title" \
  "the loop still wakes 60 times a second to run the scheduler" \
  "15.6 % of a core -> 0.50 %, 0 pixels"
goal "window frame at 1080x1920 under Xvfb, p99 <= 16.7 ms" "window " \
  "the display server is slow to take the changed areas" \
  "40 ms -> 16.8 ms (28.7 ms on a loaded machine), through a frame texture copied whole"
goal "update replay worst frame <= 2 ms" "replay [12]x: update worst" \
  "a scene change's first update builds the next screen, and a loaded machine preempts single frames" \
  "4.5-5.4 ms -> 4.1 / 2.0 ms (the launch's first frame: 4-14 ms while libcurl loaded)"
goal "peak memory of a 2x game <= 1.2 x (the largest screen with its preloads + baseline)" "memory 2x game" \
  "the peak is a slide between two screens, which draws both screens' moving pictures at sizes a pixel apart" \
  "1.6-2.4 -> 1.62 -> 1.19"
goal "start-up from exec, 720x1280, <= the careful bare SDL program" "start-up 720x1280" \
  "beyond the pictures' decodes, which both share: the program's own libraries at exec, the install check and the first screen's sheets on the main thread; the median swings with the machine's load" \
  "1.33 -> 1.27 -> 1.02-1.06"
goal "tindrakel --version <= 1.3 x a bare SDL program's" "--version" \
  "the program maps its own libraries, SQLite's and tinyxml2's at exec" \
  "2.4 -> 1.01"
goal "web: navigation to the first frame <= 2 x a page that only loads the .wasm" "web " "" \
  "5.65 -> not measured" "the web figures are tools/web_bench.sh's"
goal "draw: engine <= a bare loop that scales once" "draw .*(whole frame|ball rolling)" \
  "a whole frame's blended copies stay in the pictures' RGBA order, so the frames do not change" \
  "1.01 -> 1.18 whole frame, 0.054 while the ball rolls"

echo
echo "== figures"
grep '^FIGURE' "$log" || true
grep '^BENCHMARK FAILED' "$log" || true
missed=$(grep -c '^FIGURE.* MISSED ' "$log" || true)
echo "$(grep -c '^FIGURE' "$log" || true) figures, $missed missed"
exit "$status"
