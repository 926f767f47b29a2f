/*
 * Tracks the most recently constructed Application without owning it; destroying an older one
 * leaves the pointer alone.
 */
#include "engine/platform/application.h"

namespace engine {
namespace {
Application* currentApplication = nullptr;
}

Application::Application() { currentApplication = this; }

Application::~Application() {
  if (currentApplication == this) currentApplication = nullptr;
}

Application* Application::getInstance() { return currentApplication; }

}  // namespace engine
