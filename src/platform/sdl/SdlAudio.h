#pragma once

#include <memory>

#include "platform/Audio.h"

namespace lp {

// Opens the audio device through SDL_mixer (window builds only). When no device can be opened
// the game goes on silently with the recording backend, and a log line says so.
std::unique_ptr<AudioSystem> OpenSdlAudio(GameTimeSource gameTime);

}  // namespace lp
