#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "platform/Log.h"
#include "platform/headless/RecordingAudio.h"

namespace lp {

namespace {

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(ClampVolume(volume) * MIX_MAX_VOLUME));
}

struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using MusicHandle = std::unique_ptr<Mix_Music, MusicDeleter>;
using ChunkHandle = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// Decoded clips by file, loaded on first use. A file that fails to load is remembered as null
// so that it is reported once, not every frame.
template <typename Handle, typename Loader>
typename Handle::pointer Cached(std::map<std::string, Handle>& cache, const AudioClip& clip,
                                Loader load) {
    if (clip.Path().empty()) {
        return nullptr;
    }
    const std::string key = clip.Path().string();
    auto found = cache.find(key);
    if (found == cache.end()) {
        Handle handle(load(key.c_str()));
        if (!handle) {
            LogWarning("cannot load sound " + key + ": " + Mix_GetError());
        }
        found = cache.emplace(key, std::move(handle)).first;
    }
    return found->second.get();
}

class SdlMusic final : public ClipMusicPlayer {
public:
    ~SdlMusic() override {
        Mix_HaltMusic();
        musics.clear();
    }

    void Pause() override {
        if (IsPlaying()) {
            Mix_PauseMusic();
            paused = true;
        }
    }

    void Resume() override {
        if (paused) {
            Mix_ResumeMusic();
            paused = false;
        }
    }

    void Stop() override {
        Mix_HaltMusic();
        paused = false;
    }

    bool IsPlaying() const override { return clip && !paused && Mix_PlayingMusic() != 0; }
    bool IsPaused() const override { return paused; }

    void SetVolume(float value) override {
        volume = ClampVolume(value);
        Mix_VolumeMusic(MixerVolume(volume));
    }
    float Volume() const override { return volume; }

private:
    void Start() override {
        if (!clip) {
            return;
        }
        Mix_HaltMusic();
        paused = false;
        Mix_Music* music = Cached(musics, *clip, Mix_LoadMUS);
        if (music == nullptr) {
            return;
        }
        Mix_VolumeMusic(MixerVolume(volume));
        if (Mix_PlayMusic(music, 0) != 0) {
            LogWarning("cannot play music " + clip->Name() + ": " + Mix_GetError());
        }
    }

    std::map<std::string, MusicHandle> musics;
    bool paused = false;
    float volume = 1.0f;
};

class SdlEffects final : public EffectPlayer {
public:
    ~SdlEffects() override {
        Mix_HaltChannel(-1);
        chunks.clear();
    }

    void PlayOneShot(const AudioClip& clip, float volume) override {
        Mix_Chunk* chunk = Cached(chunks, clip, [](const char* file) { return Mix_LoadWAV(file); });
        if (chunk == nullptr) {
            return;
        }
        const int channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel < 0) {
            // Every channel busy: this one-shot is dropped, the others keep sounding.
            LogDebug("no free channel for sound " + clip.Name());
            return;
        }
        Mix_Volume(channel, MixerVolume(volume));
    }

    void StopAll() override { Mix_HaltChannel(-1); }

private:
    std::map<std::string, ChunkHandle> chunks;
};

class SdlAudio final : public AudioSystem {
public:
    ~SdlAudio() override {
        // The players free their clips before the device closes.
        music.reset();
        effects.reset();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    MusicPlayer& Music() override { return *music; }
    EffectPlayer& Effects() override { return *effects; }
    std::string_view BackendName() const override { return "sdl"; }

private:
    std::unique_ptr<SdlMusic> music = std::make_unique<SdlMusic>();
    std::unique_ptr<SdlEffects> effects = std::make_unique<SdlEffects>();
};

}  // namespace

std::unique_ptr<AudioSystem> OpenSdlAudio(GameTimeSource gameTime) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogInfo(std::string("no audio device (") + SDL_GetError() +
                "); sounds are recorded, not played");
        return std::make_unique<RecordingAudio>(std::move(gameTime));
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LogInfo(std::string("no audio device (") + Mix_GetError() +
                "); sounds are recorded, not played");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<RecordingAudio>(std::move(gameTime));
    }
    Mix_AllocateChannels(32);
    return std::make_unique<SdlAudio>();
}

}  // namespace lp
