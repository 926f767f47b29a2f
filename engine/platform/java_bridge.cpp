/*
 * Holds one process-wide bridge, made on first use. setShared() destroys the previous one, so a
 * pointer from shared() must not be kept across it.
 */
#include "engine/platform/java_bridge.h"

#include "engine/platform/in_process_java_bridge.h"

namespace engine {
namespace {

std::unique_ptr<JavaBridge>& current() {
  static std::unique_ptr<JavaBridge> bridge = std::make_unique<InProcessJavaBridge>();
  return bridge;
}

}  // namespace

JavaBridge* JavaBridge::shared() { return current().get(); }

void JavaBridge::setShared(std::unique_ptr<JavaBridge> bridge) {
  current() = bridge ? std::move(bridge) : std::make_unique<InProcessJavaBridge>();
}

}  // namespace engine
