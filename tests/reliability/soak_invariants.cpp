#include "tests/reliability/soak_invariants.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/transition.h"
#include "game/app/settings_keys.h"
#include "game/results/results_data.h"
#include "game/results/results_manager.h"
#include "game/session/game_settings_manager.h"
#include "game/widgets/alert_layer.h"
#include "game/widgets/loading_layer.h"

namespace soak {
namespace {

constexpr std::string_view kSceneNames[] = {"mensekiScene", "titleScene",   "howtoScene",
                                            "howmanyScene", "missionScene", "mainScene",
                                            "resultScene",  "rankingScene", "settingScene"};

std::string numbers(const char* format, double a, double b, double c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string sessionProblem() {
  tindrakel::GameSettingsManager* session = tindrakel::GameSettingsManager::existingInstance();
  if (!session || session->getTotalGames() <= 0) return {};
  const int games = session->getTotalGames();
  const int rest = session->getRestGames();
  const float total = session->getTotalTime();
  const float left = session->getTimeLeft();
  if (games != session->getPlayers() - 1)
    return numbers("session: %g missions for %g players", games, session->getPlayers());
  if (rest < 0 || rest > games) return numbers("session: %g missions left of %g", rest, games);
  if (total != tindrakel::SECONDS_PER_MISSION * static_cast<float>(games))
    return numbers("session: total time %g s for %g missions", total, games);
  if (!(left >= 0 && left <= total)) return numbers("session: time left %g s of %g s", left, total);
  return {};
}

std::string resultsProblem() {
  const engine::SettingsStore& store = engine::SettingsStore::shared();
  int previous = 0;
  for (int row = 0; row < tindrakel::RESULTS_ROW_COUNT; ++row) {
    char key[32];
    std::snprintf(key, sizeof key, tindrakel::KEY_RESULTS_FORMAT, row);
    const std::string record = store.getStringForKey(key, tindrakel::MISSING_RESULTS_RECORD);
    tindrakel::ResultsData data;
    if (!tindrakel::parseResultsRecord(record, data))
      return "results: row " + std::to_string(row) + " reads not: " + record;
    if (row > 0 && data.score > previous)
      return numbers("results: row %g scores %g, above the row before it (%g)", row, data.score, previous);
    previous = data.score;
  }
  return {};
}

const engine::Node* layerOf(const engine::Scene* scene) { return scene ? scene->getLayer() : nullptr; }

std::string sceneProblem(const engine::Node*& layer) {
  engine::Scene* running = engine::Director::shared().getRunningScene();
  if (!running) return "scene: none runs";
  if (auto* slide = dynamic_cast<engine::TransitionScene*>(running)) {
    layer = nullptr;  // two scenes share the screen while it runs
    running = slide->getInScene();
  } else {
    layer = layerOf(running);
  }
  const engine::Node* shown = layerOf(running);
  if (!shown) return "scene: the running scene has no layer";
  if (std::find(std::begin(kSceneNames), std::end(kSceneNames), shown->getName()) == std::end(kSceneNames))
    return "scene: the layer is named \"" + shown->getName() + "\"";
  return {};
}

std::string dialogProblem(const engine::Node* layer) {
  if (!layer) return {};
  std::set<std::string> names;
  for (const engine::Node* child : layer->getChildren()) {
    if (!dynamic_cast<const tindrakel::AlertLayer*>(child) &&
        !dynamic_cast<const tindrakel::LoadingLayer*>(child))
      continue;
    if (!names.insert(child->getName()).second)
      return "dialogs: two " + std::string(child->typeName()) + " named \"" + child->getName() + "\" on " +
             layer->getName();
  }
  return {};
}

}  // namespace

std::string brokenInvariant() {
  std::string problem = sessionProblem();
  if (problem.empty()) problem = resultsProblem();
  const engine::Node* layer = nullptr;
  if (problem.empty()) problem = sceneProblem(layer);
  if (problem.empty()) problem = dialogProblem(layer);
  return problem;
}

}  // namespace soak
