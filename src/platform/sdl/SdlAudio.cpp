#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <future>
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

// The device opened, or why it could not be.
struct OpenedDevice {
    std::unique_ptr<AudioSystem> device;
    std::string failure;
};

OpenedDevice TryOpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return {nullptr, SDL_GetError()};
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::string failure = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return {nullptr, std::move(failure)};
    }
    Mix_AllocateChannels(32);
    return {std::make_unique<SdlAudio>(), {}};
}

// Runs on a worker: it may not log (the log's sink belongs to the main thread), and frees what
// SDL kept for the thread (its error text) before the thread ends.
OpenedDevice OpenDevice() {
    OpenedDevice opened = TryOpenDevice();
    SDL_TLSCleanup();
    return opened;
}

// The music while the device opens: the clip, whether it plays or is paused, and the volume,
// handed to the device's player once it is open.
class PendingMusic final : public ClipMusicPlayer {
public:
    void Pause() override { paused = playing; }
    void Resume() override { paused = false; }
    void Stop() override {
        playing = false;
        paused = false;
    }
    bool IsPlaying() const override { return playing && !paused; }
    bool IsPaused() const override { return paused; }
    void SetVolume(float value) override { volume = ClampVolume(value); }
    float Volume() const override { return volume; }

    void HandOver(MusicPlayer& to) const {
        to.SetVolume(volume);
        if (!clip) {
            return;
        }
        to.SetClip(*clip);
        if (playing) {
            to.Play();
            if (paused) {
                to.Pause();
            }
        }
    }

private:
    void Start() override {
        playing = clip.has_value();
        paused = false;
    }

    bool playing = false;
    bool paused = false;
    float volume = 1.0f;
};

// One-shots asked for while the device opens are dropped: played late they would not match
// what caused them.
class PendingEffects final : public EffectPlayer {
public:
    void PlayOneShot(const AudioClip& /*clip*/, float /*volume*/) override {}
    void StopAll() override {}
};

// The window's audio: probing the audio drivers and opening the device takes about a tenth of
// a second, so it runs on a worker while the first screen comes up. Until it is done the
// requests go to stand-ins; the first request after it takes the device (or, without one, the
// recording backend) and hands the music's state over.
class OpeningAudio final : public AudioSystem {
public:
    explicit OpeningAudio(GameTimeSource gameTime)
        : gameTime(std::move(gameTime)), opening(std::async(std::launch::async, OpenDevice)) {}

    ~OpeningAudio() override {
        // The worker ends before the device it opened is closed.
        if (opening.valid()) {
            opening.wait();
        }
    }

    MusicPlayer& Music() override {
        TakeDevice(false);
        return device ? device->Music() : pendingMusic;
    }
    EffectPlayer& Effects() override {
        TakeDevice(false);
        return device ? device->Effects() : pendingEffects;
    }
    std::string_view BackendName() const override {
        TakeDevice(true);
        return device->BackendName();
    }

private:
    void TakeDevice(bool wait) const {
        if (device ||
            (!wait && opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready)) {
            return;
        }
        OpenedDevice opened = opening.get();
        if (opened.device) {
            device = std::move(opened.device);
        } else {
            LogInfo("no audio device (" + opened.failure + "); sounds are recorded, not played");
            device = std::make_unique<RecordingAudio>(gameTime);
        }
        pendingMusic.HandOver(device->Music());
    }

    GameTimeSource gameTime;
    mutable std::future<OpenedDevice> opening;
    mutable std::unique_ptr<AudioSystem> device;
    mutable PendingMusic pendingMusic;
    PendingEffects pendingEffects;
};

}  // namespace

std::unique_ptr<AudioSystem> OpenSdlAudio(GameTimeSource gameTime) {
    return std::make_unique<OpeningAudio>(std::move(gameTime));
}

}  // namespace lp
