/*
 * Keeps no bridge here: both functions go to the current engine services, so changing services
 * changes the bridge.
 */
#include "engine/backend/java_bridge.h"

#include "engine/platform/engine_services.h"

namespace engine {

JavaBridge* JavaBridge::shared() { return &EngineServices::current().javaBridge(); }

void JavaBridge::setShared(std::unique_ptr<JavaBridge> bridge) {
  EngineServices::current().setJavaBridge(std::move(bridge));
}

}  // namespace engine
