// Start-up to the first drawn frame, as the desktop program starts headless
// (SDL, the settings file, device, sounds and HTTP set up, the application's
// start-up, the first frame drawn offscreen), against bare SDL start-up:
// SDL_Init, a software renderer of the same size, IMG_Load of the same
// pictures the engine has decoded by its first frame, and TTF_OpenFont of
// the game's font. Each start runs in a fresh child process (the program
// binary and the asset files warm in the page cache), alternating the two,
// after one warm-up of each; the settings file already exists, as on every
// launch but the first.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/figures.h"
#include "desktop/desktop_host.h"
#include "desktop/game_hooks.h"
#include "engine/render/texture_cache.h"

namespace {

constexpr int kStarts = 21;
constexpr double kGoal = 1.5;

struct Frame {
  int width;
  int height;
};

// What a child reports: the seconds it took, then the pictures decoded.
struct Report {
  double seconds = -1;
  std::vector<std::string> pictures;
};

std::filesystem::path pictureFolder(const Frame& frame) {
  return std::filesystem::path(TK_TEST_ASSETS) / (frame.width >= 960 ? "res2x" : "res");
}

void reply(int fd, const Report& report) {
  std::ostringstream out;
  out << report.seconds;
  for (const std::string& picture : report.pictures) out << ' ' << picture;
  const std::string text = out.str();
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(2);
}

// The desktop program's own start, up to the first frame it draws.
Report engineStart(const Frame& frame, const std::string& dataDir) {
  const bench::Clock::time_point start = bench::Clock::now();
  desktop::Options options;
  options.headless = true;
  options.frameWidth = frame.width;
  options.frameHeight = frame.height;
  options.assetsDir = TK_TEST_ASSETS;
  options.dataDir = dataDir;
  auto* hooks = new desktop::GameHooks(options);
  auto* host = new desktop::DesktopHost(options, *hooks);
  std::string error;
  if (host->open(error) != desktop::DesktopHost::OpenResult::Started) {
    std::fprintf(stderr, "startup_bench: %s\n", error.c_str());
    _exit(1);
  }
  host->runFrame(1.0f / 60, engine::Acceleration{});
  Report report;
  report.seconds = bench::secondsSince(start);
  // Left running: the child ends without tearing the game down.
  for (const auto& entry : std::filesystem::directory_iterator(pictureFolder(frame))) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".png" && engine::TextureCache::shared().getTextureForKey(name))
      report.pictures.push_back(name);
  }
  return report;
}

// What any SDL program that shows these pictures and this font does first.
Report bareStart(const Frame& frame, const std::vector<std::string>& pictures) {
  const bench::Clock::time_point start = bench::Clock::now();
  if (SDL_Init(0) != 0) _exit(1);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, frame.width, frame.height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) _exit(1);
  std::vector<SDL_Surface*> loaded;
  for (const std::string& picture : pictures) {
    SDL_Surface* decoded = IMG_Load((pictureFolder(frame) / picture).c_str());
    if (!decoded) _exit(1);
    loaded.push_back(decoded);
  }
  if (TTF_Init() != 0) _exit(1);
  TTF_Font* font = TTF_OpenFont(TK_TEST_FONT, 28);
  if (!font) _exit(1);
  Report report;
  report.seconds = bench::secondsSince(start);
  return report;
}

// Runs one start in a child process and reads its report.
template <typename Start>
Report inChild(Start&& start) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(bench::exitStatus(bench::Outcome::Failed));
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    reply(fds[1], start());
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  Report report;
  std::istringstream in(text);
  if (!(in >> report.seconds) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "startup_bench: a start failed\n");
    std::exit(bench::exitStatus(bench::Outcome::Failed));
  }
  for (std::string picture; in >> picture;) report.pictures.push_back(picture);
  return report;
}

bench::Outcome compareStarts(const Frame& frame, const std::string& name, bool withGoal) {
  char folder[] = "/tmp/tindrakel-startup-XXXXXX";
  if (!mkdtemp(folder)) return bench::Outcome::Failed;
  const std::string dataDir = folder;
  // Warm-up: the first launch writes the settings file; the pictures' list.
  const Report first = inChild([&] { return engineStart(frame, dataDir); });
  inChild([&] { return bareStart(frame, first.pictures); });
  // Each pair of starts runs back to back, so a pair shares the machine's
  // load of the moment; the figure is the median ratio of the pairs.
  std::vector<double> engineTimes, bareTimes, ratios;
  for (int i = 0; i < kStarts; ++i) {
    engineTimes.push_back(inChild([&] { return engineStart(frame, dataDir); }).seconds);
    bareTimes.push_back(inChild([&] { return bareStart(frame, first.pictures); }).seconds);
    ratios.push_back(engineTimes.back() / bareTimes.back());
  }
  std::filesystem::remove_all(dataDir);
  const double engineTime = bench::median(engineTimes);
  const double bareTime = bench::median(bareTimes);
  const double ratio = bench::median(ratios);
  std::string pictures;
  for (const std::string& picture : first.pictures) pictures += (pictures.empty() ? "" : " ") + picture;
  const std::string detail =
      bench::format("median engine %.1f ms, bare %.1f ms; fastest ", engineTime * 1e3, bareTime * 1e3) +
      bench::format("%.1f / %.1f ms; %g pairs; ",
                    *std::min_element(engineTimes.begin(), engineTimes.end()) * 1e3,
                    *std::min_element(bareTimes.begin(), bareTimes.end()) * 1e3, kStarts) +
      "pictures: " + pictures;
  const std::string label = name + ": first frame / bare SDL start-up";
  if (!withGoal) {
    bench::printInfo(label, ratio, "x", detail);
    return bench::Outcome::Met;
  }
  return bench::outcomeOf(bench::printFigure(label, ratio, "x", kGoal, detail));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  // "--once DATA_DIR": one engine start in this process, for a profiler.
  if (argc == 3 && std::string(argv[1]) == "--once") {
    std::printf("%.1f ms\n", engineStart({720, 1280}, argv[2]).seconds * 1e3);
    std::fflush(stdout);
    _exit(0);
  }
  const bench::Outcome normal = compareStarts({720, 1280}, "start-up 720x1280", true);
  return bench::exitStatus(
      bench::worse(normal, compareStarts({1080, 1920}, "start-up 1080x1920 (2x pictures)", false)));
}
