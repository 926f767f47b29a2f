/*
 * Answers static Java method calls with C++ functions registered under class name, method and
 * signature, and records each call, answered or not, in calls_.
 */
#include "engine/backend/default/in_process_java_bridge.h"

namespace engine {

void InProcessJavaBridge::addIntMethod(const std::string& className, const std::string& method,
                                       const std::string& signature, std::function<int()> body) {
  methods_[{className, method, signature}] = std::move(body);
}

void InProcessJavaBridge::addVoidMethod(const std::string& className, const std::string& method,
                                        const std::string& signature, std::function<void()> body) {
  // Int and void methods share one map, so the last one added under a key replaces the other,
  // whatever its kind.
  methods_[{className, method, signature}] = std::move(body);
}

void InProcessJavaBridge::removeMethod(const std::string& className, const std::string& method,
                                       const std::string& signature) {
  methods_.erase({className, method, signature});
}

bool InProcessJavaBridge::callStaticIntMethod(const std::string& className, const std::string& method,
                                              const std::string& signature, int& result) {
  auto found = methods_.find({className, method, signature});
  // A void method under this key counts as not found here, and then result stays untouched.
  const auto* body = found == methods_.end() ? nullptr : std::get_if<std::function<int()>>(&found->second);
  calls_.push_back({className, method, signature, body != nullptr});
  if (!body) return false;
  std::function<int()> copy = *body;  // the method may remove itself
  result = copy();
  return true;
}

bool InProcessJavaBridge::callStaticVoidMethod(const std::string& className, const std::string& method,
                                               const std::string& signature) {
  auto found = methods_.find({className, method, signature});
  const auto* body = found == methods_.end() ? nullptr : std::get_if<std::function<void()>>(&found->second);
  // Recorded before the body runs, so calls it makes itself come later in the list.
  calls_.push_back({className, method, signature, body != nullptr});
  if (!body) return false;
  std::function<void()> copy = *body;
  copy();
  return true;
}

}  // namespace engine
