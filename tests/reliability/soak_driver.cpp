// Random-input soak of the whole game on the headless desktop host, in this
// process: seeded random events (taps, keys, typing, tilts, host calls,
// background and foreground, waits), the invariants checked after every
// one. An app that the game ends (the title's back key) is launched again on
// the same settings file, as a player would.
//
//   soak_driver [--seed S] [--events N] [--warmup W] [--max-growth-mb M] [--trace]
//
// Resident memory is measured after the warm-up (event W, default 10,000)
// and at the end, each time on a fresh launch with the free heap handed
// back, so both readings see the same screen and only what the process
// kept: growth of M MB (default 5) or more fails (except under
// AddressSanitizer, whose allocator keeps what is freed; its reading is
// only printed). A broken invariant prints
// the seed and the event number and exits 1; `--seed S --events N` replays
// exactly up to it. Every 1,000 events a second process stores a result on
// the same settings file; the game must keep it (see soak_second_process.h).
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "desktop/desktop_host.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/platform/http_client.h"
#include "engine/platform/memory_release.h"
#include "engine/scene/director.h"
#include "host/automation.h"
#include "host/game_hooks.h"
#include "host/node_dump.h"
#include "host/options.h"
#include "tests/reliability/soak_events.h"
#include "tests/reliability/soak_invariants.h"
#include "tests/reliability/soak_second_process.h"
#include "tests/reliability/soak_version_server.h"

namespace {

// AddressSanitizer's allocator keeps freed memory in quarantine and returns
// little to the system, so its readings say nothing about growth.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentMemoryMeans = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kResidentMemoryMeans = false;
#else
constexpr bool kResidentMemoryMeans = true;
#endif
#else
constexpr bool kResidentMemoryMeans = true;
#endif

constexpr long kSecondProcessEvery = 1000;  // events

struct Settings {
  uint64_t seed = 1;
  long events = 100000;
  long warmup = 10000;
  double maxGrowthMb = 5;
  bool trace = false;
};

bool parseArguments(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--trace") {
      settings.trace = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    char* end = nullptr;
    if (name == "--seed")
      settings.seed = std::strtoull(value, &end, 10);
    else if (name == "--events")
      settings.events = std::strtol(value, &end, 10);
    else if (name == "--warmup")
      settings.warmup = std::strtol(value, &end, 10);
    else if (name == "--max-growth-mb")
      settings.maxGrowthMb = std::strtod(value, &end);
    else
      return false;
    if (!end || *end != '\0') return false;
  }
  return settings.events >= 0 && settings.warmup >= 0;
}

// VmRSS in MB once the allocator has returned its free pages.
double residentMb() {
  engine::waitForMemoryRelease();
  malloc_trim(0);
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024;
    }
  }
  return 0;
}

// The game's log lines: counted, and the last few kept for a failure report.
class LogTail {
 public:
  LogTail() {
    engine::setLogSink([this](std::string_view line) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++count_;
      lines_.emplace_back(line);
      if (lines_.size() > 12) lines_.pop_front();
    });
  }
  ~LogTail() { engine::setLogSink(nullptr); }
  LogTail(const LogTail&) = delete;
  LogTail& operator=(const LogTail&) = delete;

  long count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }
  void print() const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& line : lines_) std::fprintf(stderr, "  log: %s\n", line.c_str());
  }

 private:
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
  long count_ = 0;
};

// One launch of the app: the game's hooks, the host that runs them and the
// automation that drives it.
class Launch {
 public:
  explicit Launch(const host::Options& options)
      : hooks_(std::make_unique<host::GameHooks>(options)),
        host_(std::make_unique<desktop::DesktopHost>(options, *hooks_)),
        automation_(*host_) {}
  ~Launch() {
    host_.reset();  // ends the application through the hooks first
    hooks_.reset();
  }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  bool open(soak::VersionServer& server, std::string& error) {
    if (host_->open(error) != desktop::DesktopHost::OpenResult::Started) return false;
    // Frames are not drawn (screenshots still are): the soak is about state.
    engine::Director::shared().setRenderer(nullptr);
    // The version check left at start. Its answer is delivered before the
    // first frame, so every run of a seed sees it in the same frame.
    engine::HttpClient& http = engine::HttpClient::shared();
    http.setPacedByGameTime(false);  // delivered before any game time passes
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (http.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      server.answerWaiting();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      http.dispatchResponses();
    }
    if (http.pendingCount() > 0) error = "the version check did not answer within 20 s";
    return http.pendingCount() == 0;
  }

  desktop::DesktopHost& host() { return *host_; }
  host::Automation& automation() { return automation_; }

 private:
  std::unique_ptr<host::GameHooks> hooks_;
  std::unique_ptr<desktop::DesktopHost> host_;
  host::Automation automation_;
};

// What the seed picks besides the events: the phone's shape, its language
// and what the version server answers (a newer version, the same, nothing).
host::Options launchOptions(uint64_t seed, const std::string& dataDir, const soak::VersionServer& server) {
  const char* frames[] = {"720x1280", "1080x2340", "768x1024"};
  const char* documents[] = {"/newer.xml", "/same.xml", "/missing.xml"};
  const std::vector<std::string> arguments = {"--script",      "-",
                                              "--data-dir",    dataDir,
                                              "--seed",        std::to_string(seed),
                                              "--frame",       frames[(seed / 3) % 3],
                                              "--lang",        (seed / 9) % 2 ? "ja" : "en",
                                              "--version-url", server.url(documents[seed % 3])};
  return host::parseOptions(std::vector<std::string_view>(arguments.begin(), arguments.end())).options;
}

class Soak {
 public:
  Soak(const Settings& settings, const std::string& dataDir)
      : settings_(settings),
        options_(launchOptions(settings.seed, dataDir, server_)),
        events_(settings.seed, dataDir + "/screenshot.png"),
        secondProcess_(dataDir + "/settings.sqlite3") {}

  // 0 when every event kept the invariants and memory stayed put.
  int run() {
    if (!server_.listening()) return fail(0, "start", "cannot listen on 127.0.0.1");
    if (!relaunch(0, "launch")) return 1;
    double warmRss = 0;
    for (long event = 1; event <= settings_.events; ++event) {
      eventsRun_ = event;
      const std::string what = events_.runNext(launch_->host(), launch_->automation());
      if (settings_.trace) std::fprintf(stderr, "%ld: %s\n", event, what.c_str());
      if (std::string problem = soak::brokenInvariant(); !problem.empty()) return fail(event, what, problem);
      if (event % kSecondProcessEvery == 0) {
        if (std::string problem = secondProcess_.storeNext(); !problem.empty())
          return fail(event, "a second process storing a result", problem);
      }
      if (std::string problem = secondProcess_.missingResult(); !problem.empty())
        return fail(event, what, problem);
      const engine::Node* layer = host::shownLayer();
      ++eventsPerScene_[layer ? layer->getName() : std::string("(none)")];
      if (launch_->host().endRequested() && !relaunch(event, what + ", then a new launch")) return 1;
      if (event == settings_.warmup && settings_.events > settings_.warmup) {
        if (!relaunch(event, "the launch after the warm-up")) return 1;
        warmRss = residentMb();
      }
    }
    if (settings_.events <= settings_.warmup) return 0;
    if (!relaunch(settings_.events, "the launch after the last event")) return 1;
    const double endRss = residentMb();
    const double growth = endRss - warmRss;
    std::printf("soak: resident memory %.1f MB after event %ld, %.1f MB after event %ld: %+.2f MB%s\n",
                warmRss, settings_.warmup, endRss, settings_.events, growth,
                kResidentMemoryMeans ? "" : " (AddressSanitizer's allocator: not held to the limit)");
    if (growth < settings_.maxGrowthMb || !kResidentMemoryMeans) return 0;
    return fail(settings_.events, "the end", "resident memory grew by " + std::to_string(growth) + " MB");
  }

  void printSummary(double seconds) const {
    std::printf("soak: seed %llu, %ld events in %.1f s, %ld launches, %ld log lines\n",
                static_cast<unsigned long long>(settings_.seed), eventsRun_, seconds, launches_,
                logs_.count());
    std::printf("soak: %d results stored by a second process on the same file\n", secondProcess_.stored());
    std::printf("soak: events per scene:");
    for (const auto& [scene, count] : eventsPerScene_) std::printf(" %s %ld", scene.c_str(), count);
    std::printf("\n");
  }

  // After the last launch has gone: every engine object it made is gone too.
  long long objectsAlive() {
    launch_.reset();
    return static_cast<long long>(engine::liveRefCount());
  }

 private:
  bool relaunch(long event, const std::string& what) {
    launch_.reset();
    launch_ = std::make_unique<Launch>(options_);
    ++launches_;
    std::string error;
    if (launch_->open(server_, error)) return true;
    fail(event, what, error);
    return false;
  }

  int fail(long event, const std::string& what, const std::string& problem) const {
    const auto seed = static_cast<unsigned long long>(settings_.seed);
    std::fprintf(stderr, "soak: seed %llu, event %ld (%s): %s\n", seed, event, what.c_str(), problem.c_str());
    logs_.print();
    std::fprintf(stderr, "soak: replay with --seed %llu --events %ld\n", seed, event);
    return 1;
  }

  const Settings settings_;
  LogTail logs_;
  soak::VersionServer server_;
  const host::Options options_;
  soak::EventSource events_;
  soak::SecondProcess secondProcess_;
  std::unique_ptr<Launch> launch_;
  std::map<std::string, long> eventsPerScene_;
  long launches_ = 0;
  long eventsRun_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!parseArguments(argc, argv, settings)) {
    std::fprintf(stderr,
                 "usage: soak_driver [--seed S] [--events N] [--warmup W] [--max-growth-mb M] [--trace]\n");
    return 2;
  }
  char folder[] = "/tmp/tk-soak-XXXXXX";
  if (!::mkdtemp(folder)) {
    std::perror("soak: mkdtemp");
    return 1;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  int status = 0;
  {
    Soak soak(settings, folder);
    const auto started = std::chrono::steady_clock::now();
    status = soak.run();
    soak.printSummary(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (const long long alive = soak.objectsAlive(); alive != 0) {
      std::fprintf(stderr, "soak: %lld engine objects outlived the last launch\n", alive);
      status = 1;
    }
  }
  if (status == 0)
    std::filesystem::remove_all(folder);
  else
    std::fprintf(stderr, "soak: the settings are kept in %s\n", folder);
  return status;
}
