#pragma once

#include <memory>

#include "platform/Audio.h"

namespace lp {

// Opens the audio device through SDL_mixer (window builds only), on a worker thread: until it
// is open the music's requests are kept and handed over, one-shots are dropped. When no device
// can be opened the game goes on silently with the recording backend, and a log line says so.
// The window must be open first (the video subsystem started on the main thread).
std::unique_ptr<AudioSystem> OpenSdlAudio(GameTimeSource gameTime);

}  // namespace lp
