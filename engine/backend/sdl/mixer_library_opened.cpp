/*
 * Opens SDL_mixer on the first call and keeps the outcome, null included, so a failed open is not
 * retried.
 */
#include "engine/backend/sdl/mixer_library.h"
#include "engine/backend/shared_library.h"

namespace engine {
namespace {

const MixerLibrary* openMixer() {
  static const SharedLibrary library("libSDL2_mixer-2.0.so.0", "sounds stay silent");
  static MixerLibrary functions;
#define TK_MIXER_RESOLVE(member, function) &&library.resolve(#function, functions.member)
  // Expands to isOpen() && resolve(...) && ...: one missing function makes the whole library
  // unavailable.
  const bool resolved = library.isOpen() TK_MIXER_FUNCTIONS(TK_MIXER_RESOLVE);
#undef TK_MIXER_RESOLVE
  return resolved ? &functions : nullptr;
}

}  // namespace

const MixerLibrary* mixerLibrary() {
  static const MixerLibrary* const library = openMixer();
  return library;
}

}  // namespace engine
