// A phone for the game's tests, built on the game harness (the same start-up
// as the benchmarks'): a chosen frame size and language, the settings store
// in memory (or a real file), recorded sounds and opened addresses, a host
// with the consent methods, and the app manager measured and set up as
// start-up does.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/platform/device.h"
#include "engine/scene/director.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game/game_harness.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_audio_backend.h"

namespace testing_support {

// Device answers chosen by the test; opened addresses and end requests are kept.
struct TestDeviceState {
  engine::LanguageType language = engine::LanguageType::English;
  engine::TargetPlatform platform = engine::TargetPlatform::Desktop;
  std::vector<std::string> openedUrls;
  int endRequests = 0;
};

class GameFixture : public EngineFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets the frame, creates the app manager (first-launch defaults, measure)
  // and applies the design resolution and search paths.
  void startManager(engine::Size frame = {720, 1280});
  // Runs the scene as the first one and steps one frame.
  void runScene(engine::Scene* scene);
  // The running scene's layer (its second child), or null.
  engine::Node* runningLayer() const;
  template <typename T>
  T* runningLayerAs() const {
    return dynamic_cast<T*>(runningLayer());
  }
  // Node below the running layer by path.
  engine::Node* node(const std::string& path) const { return find(runningLayer(), path); }
  void pressBack();
  // A player's double tap on a button that leaves the scene, and one tap
  // more while the slide runs. Expects the slide the first tap started to be
  // the only one; the test checks what the button did.
  void tapRepeatedly(const engine::Node* button);
  // Sound names played so far (file name without folder and extension).
  std::vector<std::string> playedSounds() const;
  void clearPlayedSounds() { audio_->played.clear(); }
  // Everything the audio engine was asked (pause, resume and end counts too).
  const testing_support::RecordingAudioBackend& audio() const { return *audio_; }

  TestDeviceState device;
  LogCapture logs;
  // Host methods of the consent bridge; the test sets the status.
  int consentStatus = 0;
  std::vector<std::string> hostCalls;

 private:
  std::unique_ptr<GameHarness> harness_;
  testing_support::RecordingAudioBackend* audio_ = nullptr;  // owned by the engine services
};

}  // namespace testing_support
