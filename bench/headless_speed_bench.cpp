// How fast QA runs: an eleven-player game played whole by the desktop
// program's own headless host and automation (a script of the same
// commands a QA script sends: the disclaimer, the set-up, ten missions of
// twenty seconds each, the result, the ranking, the title), as
// game seconds per wall second. Frames are drawn only for screenshots, as
// the program runs headless; drawn every frame, for comparison, as
// --draw-every-frame does.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/support/figures.h"
#include "desktop/desktop_host.h"
#include "engine/platform/http_client.h"
#include "host/automation.h"
#include "host/game_hooks.h"
#include "tests/support/local_http_server.h"

namespace {

constexpr double kGoal = 100;
constexpr int kMissions = 10;

// The script; its one screenshot goes to `folder`.
std::string elevenPlayerGame(const std::string& folder) {
  std::ostringstream script;
  script << "wait 1\nexpect-scene mensekiScene\ntap containerLayer/mensekiMenu/#0\nwait 0.6\n"
            "expect-scene titleScene\ntap containerLayer/playMenu/#0\nwait 0.6\n"
            "expect-scene howmanyScene\ntap #4/howmanyMenu/#9\ntap okMenu/#0\ntap okMenu/#0\nwait 0.6\n";
  for (int mission = 1; mission <= kMissions; ++mission) {
    script << "expect-scene missionScene\nwait 2\ntap okMenu/#0\nwait 6.2\n";
    // Rocked to and fro, then held level while the phone goes round: twenty seconds.
    script << "tilt 0.1 0.05\nwait 0.5\ntilt -0.1 -0.05\nwait 0.5\ntilt 0 0\nwait 19\n"
              "tap mainMenu/#0\ntap mainMenu/#0\nwait 0.6\n";
  }
  script << "expect-scene resultScene\nwait 3\nscreenshot " << folder
         << "/result.png\ntap endMenu/#0\nwait 0.6\n"
            "expect-scene rankingScene\nwait 2\ntap topMenu/#0\nwait 0.6\nexpect-scene titleScene\n";
  return script.str();
}

struct Speed {
  double gameSeconds = 0;
  double wallSeconds = 0;
  bool ran = false;
};

Speed play(const std::string& folder, const engine_test::LocalHttpServer& server, bool drawEveryFrame) {
  const std::string script = folder + "/eleven.tks";
  std::ofstream(script) << elevenPlayerGame(folder);
  host::Options options;
  options.headless = true;
  options.drawEveryFrame = drawEveryFrame;
  options.scriptFile = script;
  options.assetsDir = TK_TEST_ASSETS;
  options.dataDir = folder + (drawEveryFrame ? "/drawn" : "/on-demand");
  options.versionUrl = server.url("/android.xml");
  options.seed = 11;
  std::filesystem::create_directories(options.dataDir);
  Speed speed;
  const bench::Clock::time_point start = bench::Clock::now();
  {
    host::GameHooks hooks(options);
    desktop::DesktopHost host(options, hooks);
    std::string error;
    if (host.open(error) != desktop::DesktopHost::OpenResult::Started) {
      std::fprintf(stderr, "headless_speed_bench: %s\n", error.c_str());
      return speed;
    }
    std::ostringstream errors;
    speed.ran = host::runScriptFile(host, script, errors) == host::kExitOk;
    if (!speed.ran) std::fprintf(stderr, "headless_speed_bench: %s", errors.str().c_str());
    speed.gameSeconds = host.gameTime();
  }
  speed.wallSeconds = bench::secondsSince(start);
  return speed;
}

}  // namespace

int main() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  char folder[] = "/tmp/tindrakel-speed-XXXXXX";
  if (!mkdtemp(folder)) return bench::exitStatus(bench::Outcome::Failed);
  engine_test::LocalHttpServer server;
  server.route("/android.xml",
               engine_test::LocalHttpServer::Reply::withBody("<document><contents><newVersion>" TK_VERSION
                                                             "</newVersion></contents></document>"));
  const Speed onDemand = play(folder, server, false);
  const Speed drawn = play(folder, server, true);
  std::filesystem::remove_all(folder);
  if (!onDemand.ran || !drawn.ran) return bench::exitStatus(bench::Outcome::Failed);
  bench::printInfo("headless, every frame drawn: game s / wall s", drawn.gameSeconds / drawn.wallSeconds, "x",
                   bench::format("%.1f game seconds in %.2f s", drawn.gameSeconds, drawn.wallSeconds));
  return bench::exitStatus(bench::outcomeOf(bench::printFigureAtLeast(
      "headless 11-player game: game s / wall s", onDemand.gameSeconds / onDemand.wallSeconds, "x", kGoal,
      bench::format("%.1f game seconds in %.2f s, 720x1280, frames drawn for screenshots only",
                    onDemand.gameSeconds, onDemand.wallSeconds))));
}
