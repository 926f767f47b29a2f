/*
 * Opens a library once, at construction, then looks up its symbols by name.
 */
#include "engine/backend/shared_library.h"

#include <dlfcn.h>

#include "engine/core/log.h"

namespace engine {

// RTLD_NOW makes unresolved symbols fail here, not at a later call.
SharedLibrary::SharedLibrary(const char* soname, const char* purpose)
    : soname_(soname), purpose_(purpose), handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) logf("Cannot open %s (%s); %s.", soname_, dlerror(), purpose_);
}

void* SharedLibrary::symbol(const char* name) const {
  // The failed open was logged already.
  if (!handle_) return nullptr;
  void* found = dlsym(handle_, name);
  if (!found) logf("%s has no %s; %s.", soname_, name, purpose_);
  return found;
}

}  // namespace engine
