// SDL_mixer's functions. Where the platform opens SDL_mixer when first needed
// (mixer_library_opened.cpp), the first sound loads it and its codecs; where
// it is linked (mixer_library_linked.cpp), they are its own functions.
#pragma once
#include <SDL_mixer.h>

namespace engine {

#define TK_MIXER_FUNCTIONS(X)               \
  X(init, Mix_Init)                         \
  X(quit, Mix_Quit)                         \
  X(openAudio, Mix_OpenAudio)               \
  X(closeAudio, Mix_CloseAudio)             \
  X(allocateChannels, Mix_AllocateChannels) \
  X(loadWav, Mix_LoadWAV)                   \
  X(freeChunk, Mix_FreeChunk)               \
  X(groupAvailable, Mix_GroupAvailable)     \
  X(volume, Mix_Volume)                     \
  X(playChannel, Mix_PlayChannel)           \
  X(pause, Mix_Pause)                       \
  X(resume, Mix_Resume)                     \
  X(haltChannel, Mix_HaltChannel)

struct MixerLibrary {
#define TK_MIXER_MEMBER(member, function) decltype(&function) member = nullptr;
  TK_MIXER_FUNCTIONS(TK_MIXER_MEMBER)
#undef TK_MIXER_MEMBER
};

// SDL_mixer, found on the first call; null (after one log line) when it
// cannot be opened, so the game stays silent.
const MixerLibrary* mixerLibrary();

}  // namespace engine
