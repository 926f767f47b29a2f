/*
 * Fills the function table once, on the first call, from the linked functions, so the result is
 * never null.
 */
#include "engine/backend/sdl/mixer_library.h"

namespace engine {

const MixerLibrary* mixerLibrary() {
  static const MixerLibrary library = [] {
    MixerLibrary functions;
#define TK_MIXER_LINK(member, function) functions.member = &function;
    TK_MIXER_FUNCTIONS(TK_MIXER_LINK)
#undef TK_MIXER_LINK
    return functions;
  }();
  return &library;
}

}  // namespace engine
