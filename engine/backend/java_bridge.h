// Calls static methods of the host's Java classes by name and signature.
// On Android this goes through JNI; the desktop program and tests use an
// in-process bridge that offers the same methods as plain functions.
#pragma once
#include <memory>
#include <string>

namespace engine {

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  // className uses slashes ("com/example/Host"). Both return false, having
  // called nothing, when the class or the method cannot be found.
  virtual bool callStaticIntMethod(const std::string& className, const std::string& method,
                                   const std::string& signature, int& result) = 0;
  virtual bool callStaticVoidMethod(const std::string& className, const std::string& method,
                                    const std::string& signature) = 0;

  // The current engine services' bridge. Never null: an in-process bridge
  // without methods until the host sets one.
  static JavaBridge* shared();
  // Replaces it; null restores that empty in-process bridge.
  static void setShared(std::unique_ptr<JavaBridge> bridge);
};

}  // namespace engine
