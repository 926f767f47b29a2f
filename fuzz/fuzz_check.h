// What a fuzz target asserts about its code: a broken property stops the
// run at once, under libFuzzer (which keeps the input) and in the replay.
#pragma once
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace fuzz
