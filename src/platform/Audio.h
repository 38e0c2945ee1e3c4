#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lp {

// A sound file known by its name (the file stem) and length. Loading reads only the file's
// header, so the headless build needs no decoder; the window backend decodes by path.
class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, double durationSeconds, std::filesystem::path path = {});

    // WAV (RIFF) or Ogg (Vorbis or Opus). On failure returns nothing and, if asked, a message
    // naming the file.
    static std::optional<AudioClip> Load(const std::filesystem::path& path,
                                         std::string* error = nullptr);

    const std::string& Name() const { return name; }
    double Duration() const { return duration; }
    const std::filesystem::path& Path() const { return path; }
    bool IsEmpty() const { return name.empty(); }

    bool operator==(const AudioClip& other) const {
        return name == other.name && path == other.path;
    }

private:
    std::string name;
    double duration = 0.0;
    std::filesystem::path path;
};

// Game time in seconds; stands still while the game is paused.
using GameTimeSource = std::function<double()>;

// Plays one clip at a time. IsPlaying() turns false by itself once the clip has played to its
// end, which is how a playlist knows to advance.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;

    // Makes the clip current and plays it from its start.
    virtual void Play(const AudioClip& clip) = 0;
    // Makes the clip current without playing it. A different clip stops the one sounding; the
    // clip already current is left as it is (playing, paused or stopped).
    virtual void SetClip(const AudioClip& clip) = 0;
    // Plays the current clip: resumes it when paused, otherwise starts it from its start.
    // Does nothing without a current clip.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Resumes a paused clip; does nothing otherwise.
    virtual void Resume() = 0;
    virtual void Stop() = 0;

    // True while the current clip sounds: not paused, stopped or ended. A volume of 0 still plays.
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    // The current clip, or nullptr.
    virtual const AudioClip* Clip() const = 0;

    // 0 to 1; values outside are clamped.
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;
};

// The clip bookkeeping every backend shares: the current clip and the rules of Play and SetClip.
// A backend adds how a clip starts, pauses, resumes and stops.
class ClipMusicPlayer : public MusicPlayer {
public:
    void Play(const AudioClip& newClip) override {
        SetClip(newClip);
        Start();
    }
    void SetClip(const AudioClip& newClip) override {
        if (clip && *clip == newClip) {
            return;
        }
        Stop();
        clip = newClip;
    }
    void Play() override {
        if (IsPaused()) {
            Resume();
        } else if (!IsPlaying()) {
            Start();
        }
    }
    const AudioClip* Clip() const override { return clip ? &*clip : nullptr; }

protected:
    // Plays the current clip from its start; does nothing without one.
    virtual void Start() = 0;

    std::optional<AudioClip> clip;
};

// Plays one-shots that may overlap each other.
class EffectPlayer {
public:
    virtual ~EffectPlayer() = default;
    // volume 0 to 1, clamped.
    virtual void PlayOneShot(const AudioClip& clip, float volume = 1.0f) = 0;
    virtual void StopAll() = 0;
};

// One audio backend: a music player and an effect player.
class AudioSystem {
public:
    virtual ~AudioSystem() = default;
    virtual MusicPlayer& Music() = 0;
    virtual EffectPlayer& Effects() = 0;
    // "sdl" or "recording".
    virtual std::string_view BackendName() const = 0;
};

// Clamps a volume to 0..1 (NaN gives 0).
float ClampVolume(float volume);

}  // namespace lp
