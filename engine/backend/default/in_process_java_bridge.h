// A Java bridge whose "static methods" are C++ functions registered by the
// host: the desktop program offers the host activity's methods this way, and
// tests use the call log to see what the game asked for.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "engine/backend/java_bridge.h"

namespace engine {

class InProcessJavaBridge : public JavaBridge {
 public:
  struct Call {
    std::string className;
    std::string method;
    std::string signature;
    bool found = false;  // false: nothing was called
    bool operator==(const Call&) const = default;
  };

  // A method is found by class, name and signature together, and only by
  // the call of its kind (an int method is not found by a void call).
  void addIntMethod(const std::string& className, const std::string& method, const std::string& signature,
                    std::function<int()> body);
  void addVoidMethod(const std::string& className, const std::string& method, const std::string& signature,
                     std::function<void()> body);
  void removeMethod(const std::string& className, const std::string& method, const std::string& signature);

  bool callStaticIntMethod(const std::string& className, const std::string& method,
                           const std::string& signature, int& result) override;
  bool callStaticVoidMethod(const std::string& className, const std::string& method,
                            const std::string& signature) override;

  // Every call, found or not, in order.
  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

 private:
  using Key = std::tuple<std::string, std::string, std::string>;
  using Body = std::variant<std::function<int()>, std::function<void()>>;

  std::map<Key, Body> methods_;
  std::vector<Call> calls_;
};

}  // namespace engine
