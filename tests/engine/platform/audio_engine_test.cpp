/*
 * Checks the audio front end with a recording backend, with the silent default and with the SDL
 * backend. A play request has its name resolved to a path first; an unresolved name ends there
 * with -1, and a resolved one goes to the installed backend. Backend and resolver are set through
 * static calls and outlast a test, so the fixture resets both. The SDL tests choose the driver
 * through the environment before the backend opens a device, and captured log lines show that a
 * repeated failure is reported once.
 */
#include "engine/platform/audio_engine.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/backend/sdl/sdl_audio_backend.h"
#include "engine/core/log.h"
#include "engine/platform/engine_services.h"
#include "tests/support/recording_audio_backend.h"

// POSIX leaves the declaration of environ to the program; it hands this process's environment to
// oggenc.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::AudioEngine;
using testing_support::RecordingAudioBackend;

// Collects log lines for as long as it lives, then puts the old sink back. lines is declared
// before previous because the sink is installed while previous is being initialised, and may write
// to lines from then on.
struct LogCapture {
  LogCapture() : previous(engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); })) {}
  ~LogCapture() { engine::setLogSink(previous); }
  std::vector<std::string> lines;
  engine::LogSink previous;
};

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
    // holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "tk-audio-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    AudioEngine::setBackend(nullptr);
    AudioEngine::setPathResolver(nullptr);
    fs::remove_all(dir);
  }

  // The engine owns the recorder; the returned pointer is good only until the backend is replaced.
  RecordingAudioBackend* installRecorder() {
    auto recorder = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* raw = recorder.get();
    AudioEngine::setBackend(std::move(recorder));
    return raw;
  }

  // A short sine tone encoded with oggenc; empty when oggenc is missing.
  std::string makeOgg(const std::string& name) {
    fs::path wav = dir / (name + ".wav");
    fs::path ogg = dir / (name + ".ogg");
    // 4410 samples, a fifth of a second; at two bytes each the data takes 8820 bytes.
    const uint32_t rate = 22050, samples = rate / 5;
    std::ofstream out(wav, std::ios::binary);
    // Writes the first bytes of the value as they lie in memory, which gives WAV's byte order on a
    // little-endian machine.
    auto put = [&](uint32_t value, int bytes) { out.write(reinterpret_cast<const char*>(&value), bytes); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the first eight bytes of the file: 36 for the rest of the header
    // plus 8820 makes 8856.
    put(36 + samples * 2, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    out.write("data", 4);
    put(samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) {
      put(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))), 2);
    }
    // The samples must be flushed to disk before oggenc reads them.
    out.close();
    std::string wavPath = wav.string(), oggPath = ogg.string();
    char* argv[] = {const_cast<char*>("oggenc"),
                    const_cast<char*>("-Q"),
                    const_cast<char*>("-o"),
                    oggPath.data(),
                    wavPath.data(),
                    nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "oggenc", nullptr, nullptr, argv, environ) != 0) return {};
    int status = 0;
    // A program that could not be started may show only as a failed exit of the child, so the exit
    // status is checked as well.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return oggPath;
  }

  engine::EngineServices services_;  // a fresh engine for each test
  fs::path dir;
};

TEST_F(AudioTest, PlaysResolvedFilesThroughTheBackend) {
  RecordingAudioBackend* recorder = installRecorder();
  AudioEngine::setPathResolver([](const std::string& name) {
    return name == "click.ogg" ? std::string("/assets/sounds/click.ogg") : std::string();
  });
  LogCapture log;
  EXPECT_EQ(AudioEngine::play2d("click.ogg"), 0);
  EXPECT_EQ(AudioEngine::play2d("click.ogg", true, 0.25f), 1);
  // A volume above 1 reaches the backend as 1.
  EXPECT_EQ(AudioEngine::play2d("click.ogg", false, 3.0f), 2);
  EXPECT_EQ(AudioEngine::play2d("missing.ogg"), -1);
  AudioEngine::pauseAll();
  AudioEngine::resumeAll();
  // A second resume is passed on too, without a matching pause.
  AudioEngine::resumeAll();
  AudioEngine::end();

  EXPECT_EQ(recorder->played, std::vector<std::string>(3, "/assets/sounds/click.ogg"));
  ASSERT_EQ(recorder->plays.size(), 3u);
  EXPECT_FALSE(recorder->plays[0].loop);
  EXPECT_FLOAT_EQ(recorder->plays[0].volume, 1.0f);
  EXPECT_TRUE(recorder->plays[1].loop);
  EXPECT_FLOAT_EQ(recorder->plays[1].volume, 0.25f);
  EXPECT_FLOAT_EQ(recorder->plays[2].volume, 1.0f);
  EXPECT_EQ(recorder->pauseAllCount, 1);
  EXPECT_EQ(recorder->resumeAllCount, 2);
  EXPECT_EQ(recorder->endCount, 1);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(AudioTest, DefaultResolverPlaysOnlyFilesThatExist) {
  RecordingAudioBackend* recorder = installRecorder();
  const std::string present = (dir / "present.ogg").string();
  std::ofstream(present) << "x";
  EXPECT_EQ(AudioEngine::play2d(present), 0);
  EXPECT_EQ(AudioEngine::play2d((dir / "absent.ogg").string()), -1);
  EXPECT_EQ(AudioEngine::play2d(dir.string()), -1);  // a folder is no sound
  EXPECT_EQ(recorder->played, std::vector<std::string>{present});
}

TEST_F(AudioTest, DefaultBackendIsSilent) {
  const std::string present = (dir / "present.ogg").string();
  std::ofstream(present) << "x";
  LogCapture log;
  // The file exists, so the -1 comes from the default backend and not from the resolver.
  EXPECT_EQ(AudioEngine::play2d(present), -1);
  AudioEngine::pauseAll();
  AudioEngine::resumeAll();
  AudioEngine::end();
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(AudioTest, SdlBackendPlaysOggOnTheDummyDriver) {
  const std::string ogg = makeOgg("tone");
  if (ogg.empty()) GTEST_SKIP() << "oggenc is not installed";
  const std::string notSound = (dir / "text.ogg").string();
  std::ofstream(notSound) << "this is text, not Ogg Vorbis";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);

  engine::SdlAudioBackend backend;
  LogCapture log;
  EXPECT_GE(backend.play(ogg, false, 1.0f), 0);
  EXPECT_GE(backend.play(ogg, true, 0.5f), 0);  // the cached sound, on another channel
  backend.pauseAll();
  backend.resumeAll();
  EXPECT_TRUE(log.lines.empty());

  EXPECT_EQ(backend.play(notSound, false, 1.0f), -1);
  EXPECT_EQ(backend.play(notSound, false, 1.0f), -1);
  EXPECT_EQ(log.lines.size(), 1u);  // reported once, then remembered

  backend.end();
  EXPECT_GE(backend.play(ogg, false, 1.0f), 0);  // opens the device again
  ::unsetenv("SDL_AUDIODRIVER");
}

TEST_F(AudioTest, SdlBackendWithoutADeviceStaysSilent) {
  const std::string present = (dir / "present.ogg").string();
  std::ofstream(present) << "x";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  AudioEngine::setBackend(std::make_unique<engine::SdlAudioBackend>());
  LogCapture log;
  // Each play fails for want of a device, but the three together leave one log line.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AudioEngine::play2d(present), -1);
  AudioEngine::pauseAll();
  AudioEngine::resumeAll();
  EXPECT_EQ(log.lines.size(), 1u);
  AudioEngine::setBackend(nullptr);
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
