// Start-up to the first drawn frame, measured from exec: the desktop program
// (tindrakel --headless --draw-every-frame --script -, asked for one frame:
// its libraries loaded, SDL, the settings file, device, sounds and HTTP set
// up, the application started, the first frame drawn offscreen) against a
// bare SDL program exec'd the same way (bare_start: SDL, a software
// renderer, the first screen's pictures and the font, and the program's own
// first frame, recorded in this process, drawn with them). Each start is
// a fresh process, timed from fork until it answers that its frame is
// drawn; the two alternate, after one warm-up of each, and the settings
// file already exists, as on every launch but the first. The bare program
// decodes on as many threads as the program does (main thread and workers).
// Also `tindrakel --version` against `bare_start --version`, from exec to
// exit: the cost of the libraries the program loads.
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/bare_frame.h"
#include "bench/support/figures.h"
#include "bench/support/game_replay.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/director.h"
#include "game/app/screen_pictures.h"
#include "tests/support/game/game_harness.h"

namespace {

constexpr int kStarts = 21;
constexpr double kGoal = 1.0;
constexpr double kVersionGoal = 1.3;

struct Frame {
  int width;
  int height;
};

// Starts the program with a pipe on its input and output; the time from
// fork until it writes its first line. The program then sees the end of
// its input and ends (not timed).
double timedStart(const std::vector<std::string>& command, const std::string& request) {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::exit(bench::exitStatus(bench::Outcome::Failed));
  const bench::Clock::time_point start = bench::Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    close(toChild[1]);
    close(fromChild[0]);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(toChild[0]);
  close(fromChild[1]);
  if (!request.empty() && write(toChild[1], request.data(), request.size()) < 0) std::exit(2);
  std::string answer;
  char c = 0;
  while (read(fromChild[0], &c, 1) == 1 && c != '\n') answer += c;
  const double seconds = bench::secondsSince(start);
  close(toChild[1]);
  close(fromChild[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (answer != "ok" || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "startup_bench: %s answered \"%s\" (status %d)\n", command[0].c_str(),
                 answer.c_str(), status);
    std::exit(bench::exitStatus(bench::Outcome::Failed));
  }
  return seconds;
}

// Seconds from fork until the program ended, its output thrown away.
double timedRun(const std::vector<std::string>& command) {
  const bench::Clock::time_point start = bench::Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const double seconds = bench::secondsSince(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "startup_bench: %s ended with status %d\n", command[0].c_str(), status);
    std::exit(bench::exitStatus(bench::Outcome::Failed));
  }
  return seconds;
}

// `tindrakel --version` against the bare SDL program's: what loading the
// program's libraries costs before it does anything.
bench::Outcome compareVersions() {
  const std::vector<std::string> program = {TK_PROGRAM, "--version"};
  const std::vector<std::string> bare = {TK_BARE_START, "--version"};
  timedRun(program);
  timedRun(bare);
  std::vector<double> programTimes, bareTimes, ratios;
  for (int i = 0; i < kStarts; ++i) {
    programTimes.push_back(timedRun(program));
    bareTimes.push_back(timedRun(bare));
    ratios.push_back(programTimes.back() / bareTimes.back());
  }
  return bench::outcomeOf(bench::printFigure(
      "--version: program / bare SDL program", bench::median(ratios), "x", kVersionGoal,
      bench::format("median program %.1f ms, bare %.1f ms; %g pairs, from exec",
                    bench::median(programTimes) * 1e3, bench::median(bareTimes) * 1e3, kStarts) +
          "; where missed: the program maps its own libraries, SQLite's and tinyxml2's at exec"));
}

// The program's first frame as bare SDL draws it: the pictures' files and
// one draw each (see bare_start), recorded from the first screen built in
// this process as the program builds it.
struct FirstFrame {
  std::vector<std::string> pictures;
  std::vector<std::string> draws;
};

FirstFrame recordFirstFrame(const Frame& frame) {
  FirstFrame first;
  testing_support::GameHarness harness(TK_TEST_ASSETS,
                                       {static_cast<float>(frame.width), static_cast<float>(frame.height)});
  // The first screen's pictures: all of them are loaded, as the program loads them.
  for (const std::string& picture : tindrakel::picturesShownOn("mensekiScene"))
    first.pictures.push_back(picture.ends_with(".plist")
                                 ? engine::SpriteFrameCache::shared().textureFileOfSheet(picture)
                                 : engine::FileUtils::shared().fullPathForFilename(picture));
  bench::GameReplay replay(harness);
  if (!harness.ready() || !replay.startAtLaunch()) return {};
  engine::Director& director = engine::Director::shared();
  director.mainLoop(1.0f / 60);
  bench::RecordingRenderer recording(director.getView());
  director.drawScene(recording);
  for (const bench::DrawCommand& command : recording.commands()) {
    if (command.kind != bench::DrawCommand::Kind::Texture) continue;
    int picture = -1;  // text: the bare program's own line
    if (!command.texture->getPath().empty()) {
      auto found = std::find(first.pictures.begin(), first.pictures.end(), command.texture->getPath());
      if (found == first.pictures.end()) return {};  // not a picture of the first screen
      picture = static_cast<int>(found - first.pictures.begin());
    }
    char draw[160];
    std::snprintf(draw, sizeof draw, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", picture, command.source.x,
                  command.source.y, command.source.w, command.source.h, command.target.x, command.target.y,
                  command.target.w, command.target.h, command.alpha, command.blend ? 1 : 0);
    first.draws.push_back(draw);
  }
  return first;
}

bench::Outcome compareStarts(const Frame& frame, const std::string& name, bool withGoal) {
  char folder[] = "/tmp/tindrakel-startup-XXXXXX";
  if (!mkdtemp(folder)) return bench::Outcome::Failed;
  const std::string size = std::to_string(frame.width) + "x" + std::to_string(frame.height);
  const std::vector<std::string> program = {TK_PROGRAM,
                                            "--headless",
                                            "--draw-every-frame",
                                            "--script",
                                            "-",
                                            "--frame",
                                            size,
                                            "--data-dir",
                                            folder,
                                            "--assets",
                                            TK_TEST_ASSETS,
                                            "--version-url",
                                            "http://127.0.0.1:9/version.xml"};
  std::vector<std::string> bare = {TK_BARE_START, std::to_string(frame.width), std::to_string(frame.height),
                                   TK_TEST_FONT};
  const FirstFrame first = recordFirstFrame(frame);
  if (first.pictures.empty()) return bench::Outcome::Failed;
  const std::vector<std::string>& pictures = first.pictures;
  bare.insert(bare.end(), pictures.begin(), pictures.end());
  bare.push_back("--");
  bare.insert(bare.end(), first.draws.begin(), first.draws.end());
  // One frame of the program's script.
  const std::string oneFrame = "wait 0.0167\n";
  timedStart(program, oneFrame);  // the first launch writes the settings file
  timedStart(bare, "");
  // Each pair of starts runs back to back, so a pair shares the machine's
  // load of the moment; the figure is the median ratio of the pairs.
  std::vector<double> engineTimes, bareTimes, ratios;
  for (int i = 0; i < kStarts; ++i) {
    engineTimes.push_back(timedStart(program, oneFrame));
    bareTimes.push_back(timedStart(bare, ""));
    ratios.push_back(engineTimes.back() / bareTimes.back());
  }
  std::filesystem::remove_all(folder);
  const std::string detail =
      bench::format("median program %.1f ms, bare %.1f ms; fastest ", bench::median(engineTimes) * 1e3,
                    bench::median(bareTimes) * 1e3) +
      bench::format("%.1f / %.1f ms; %g pairs, from exec; ",
                    *std::min_element(engineTimes.begin(), engineTimes.end()) * 1e3,
                    *std::min_element(bareTimes.begin(), bareTimes.end()) * 1e3, kStarts) +
      bench::format("%g pictures, ", static_cast<double>(pictures.size())) +
      bench::format("%g draws", static_cast<double>(first.draws.size()));
  const std::string label = name + ": first frame / bare SDL start-up";
  if (!withGoal) {
    bench::printInfo(label, bench::median(ratios), "x", detail);
    return bench::Outcome::Met;
  }
  return bench::outcomeOf(bench::printFigure(label, bench::median(ratios), "x", kGoal, detail));
}

}  // namespace

int main() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(0) != 0) return bench::exitStatus(bench::Outcome::Failed);
  const bench::Outcome normal = compareStarts({720, 1280}, "start-up 720x1280", true);
  const bench::Outcome versions = compareVersions();
  return bench::exitStatus(
      bench::worse(bench::worse(normal, versions),
                   compareStarts({1080, 1920}, "start-up 1080x1920 (2x pictures)", false)));
}
