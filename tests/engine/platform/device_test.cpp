/*
 * Checks how web addresses are handed to the desktop's opener program and how Device answers for
 * its host. A fake xdg-open placed first on PATH notes its arguments in a file, and the tests wait
 * for that file to see what was launched. With no backend installed Device acts as a desktop; an
 * installed one takes over language, platform, opening and ending. PATH, the backend and the end
 * request outlast a test, so TearDown resets them.
 */
#include "engine/platform/device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/system_opener.h"

namespace {

namespace fs = std::filesystem;
using engine::Device;

// The sink starts working while previous is being initialised, so lines has to be declared, and
// thus built, before it.
struct LogCapture {
  LogCapture() : previous(engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); })) {}
  ~LogCapture() { engine::setLogSink(previous); }
  std::vector<std::string> lines;
  engine::LogSink previous;
};

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Children of this process that have ended but were not reaped.
int zombieChildren() {
  int zombies = 0;
  const std::string self = std::to_string(::getpid());
  // Entries without a readable stat line are skipped; a process may also end between the listing
  // and the opening.
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The command name stands in parentheses and may itself hold spaces or ')', so the fields are
    // taken after the last one. From "812 (a b) Z 700" the rest is "Z 700": state Z, parent 700.
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    std::string parent;
    std::istringstream rest(line.substr(close + 2));
    rest >> state >> parent;
    if (parent == self && state == 'Z') ++zombies;
  }
  return zombies;
}

// Puts a fake xdg-open first on the path; it writes its arguments to a file.
class SystemOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tk-opener-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    output = dir / "arguments";
    fs::path opener = dir / "xdg-open";
    // The script writes the argument count and the arguments to a side file and then renames it,
    // so a waiting test does not see a half-written result.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << output.string()
                          << ".part'\nmv '" << output.string() << ".part' '" << output.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    // The old path is kept behind the fake's folder, since the script itself needs mv.
    const char* path = std::getenv("PATH");
    savedPath = path ? path : "";
    ::setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", savedPath.c_str(), 1);
    Device::setBackend(nullptr);
    Device::setEndRequested(false);
    fs::remove_all(dir);
  }

  // The opener's arguments, one a line after their count; empty if it never ran.
  std::string waitForArguments() {
    // Gives up after 500 waits of 10 ms, five seconds.
    for (int i = 0; i < 500 && !fs::exists(output); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return readText(output);
  }

  engine::EngineServices services_;  // a fresh engine for each test
  fs::path dir, output;
  std::string savedPath;
};

TEST_F(SystemOpenerTest, PassesTheAddressAsOneArgumentWithoutAShell) {
  const std::string urls[] = {
      "https://www.example.invalid/apps?id=1&lang=ja",
      "http://127.0.0.1:8080/x y'\"$(touch pwned);`id`|&&;#",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    // The file left by the previous address would end the wait at once.
    fs::remove(output);
    LogCapture log;
    EXPECT_TRUE(engine::openWithSystemOpener(url));
    EXPECT_EQ(waitForArguments(), "1\n" + url + "\n");
    EXPECT_TRUE(log.lines.empty());
  }
  // Had a shell expanded the second address, touch would have made this file.
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(SystemOpenerTest, LeavesNoZombieBehind) {
  ASSERT_TRUE(engine::openWithSystemOpener("https://example.invalid/"));
  waitForArguments();
  int zombies = zombieChildren();
  // The opener may write its file before the child is reaped, so the count is polled for up to
  // five seconds.
  for (int i = 0; i < 500 && zombies > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    zombies = zombieChildren();
  }
  EXPECT_EQ(zombies, 0);
}

TEST_F(SystemOpenerTest, RefusesAddressesThatAreNotWebPages) {
  // Near misses of an http or https address, among them an option, a leading space, a line break
  // and a longer scheme. Each must fail with one log line and start nothing.
  const std::string refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.invalid/",
      "--help",
      " https://example.invalid/",
      "https://example.invalid/\nsecond line",
      "httpx://example.invalid/",
  };
  for (const std::string& url : refused) {
    SCOPED_TRACE(url);
    LogCapture log;
    EXPECT_FALSE(engine::openWithSystemOpener(url));
    EXPECT_EQ(log.lines.size(), 1u);
  }
  // A launch that must not happen cannot be waited for, so an opener started in error gets 100 ms
  // to leave its file.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(output));
}

// The path is cut down to a folder that was not created, so no xdg-open is found.
TEST_F(SystemOpenerTest, MissingOpenerFailsWithALogLine) {
  ::setenv("PATH", (dir / "empty").c_str(), 1);
  LogCapture log;
  EXPECT_FALSE(engine::openWithSystemOpener("https://example.invalid/"));
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SystemOpenerTest, DefaultDeviceIsAnEnglishDesktopThatOpensAndEnds) {
  Device::setBackend(nullptr);
  EXPECT_EQ(Device::getCurrentLanguage(), engine::LanguageType::English);
  EXPECT_EQ(Device::getTargetPlatform(), engine::TargetPlatform::Desktop);
  EXPECT_TRUE(Device::openURL("https://example.invalid/more-apps"));
  EXPECT_EQ(waitForArguments(), "1\nhttps://example.invalid/more-apps\n");
  EXPECT_FALSE(Device::endRequested());
  // The default backend only raises the flag; the process runs on.
  Device::endApplication();
  EXPECT_TRUE(Device::endRequested());
}

TEST_F(SystemOpenerTest, HostBackendAnswersInstead) {
  // Device takes ownership of the host, so the calls are recorded through pointers in variables
  // the test keeps.
  struct Host : engine::DeviceBackend {
    std::vector<std::string>* opened;
    int* ends;
    engine::LanguageType language() const override { return engine::LanguageType::Japanese; }
    engine::TargetPlatform targetPlatform() const override { return engine::TargetPlatform::Android; }
    bool openUrl(const std::string& url) override {
      opened->push_back(url);
      return true;
    }
    void endApplication() override { ++*ends; }
  };
  std::vector<std::string> opened;
  int ends = 0;
  auto host = std::make_unique<Host>();
  host->opened = &opened;
  host->ends = &ends;
  Device::setBackend(std::move(host));
  EXPECT_EQ(Device::getCurrentLanguage(), engine::LanguageType::Japanese);
  EXPECT_EQ(Device::getTargetPlatform(), engine::TargetPlatform::Android);
  EXPECT_TRUE(Device::openURL("https://example.invalid/store"));
  Device::endApplication();
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/store"});
  EXPECT_EQ(ends, 1);
  // The end request went to the host, so the flag stays unset.
  EXPECT_FALSE(Device::endRequested());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(output));  // the system opener was not used
}

}  // namespace
