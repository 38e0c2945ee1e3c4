/*
 * Stands in for a sound device by writing requests to a log stamped with game time. The music
 * player keeps a small clock next to its state, and from the two it works out whether the clip
 * would still be sounding. Both players refer to the log and time source owned by RecordingAudio,
 * so they must not outlive it.
 */
#include "platform/headless/RecordingAudio.h"

#include <optional>

namespace lp {

std::vector<std::string> AudioRecordLog::ClipNames(AudioRecordKind kind) const {
    std::vector<std::string> names;
    for (const AudioRecord& record : entries.Entries()) {
        if (record.Kind == kind) {
            names.push_back(record.ClipName);
        }
    }
    return names;
}

// The music runs from the game time it started; pausing banks the time played so far.
class RecordingAudio::RecordingMusic final : public ClipMusicPlayer {
public:
    RecordingMusic(AudioRecordLog& log, const GameTimeSource& gameTime)
        : log(log), gameTime(gameTime) {}

    // Does nothing once the clip has run out, since IsPlaying is false by then.
    void Pause() override {
        if (!IsPlaying()) {
            return;
        }
        // Elapsed must be read before the state changes, because it adds the running part only
        // while Playing. Started at 10 and paused at 14, this banks 4; resumed at 20, the clip has
        // played 7 at time 23.
        playedBefore = Elapsed();
        state = State::Paused;
        Record(AudioRecordKind::MusicPause);
    }

    void Resume() override {
        if (state != State::Paused) {
            return;
        }
        state = State::Playing;
        startedAt = Now();
        Record(AudioRecordKind::MusicResume);
    }

    // A clip that ended by itself still has the state Playing but fails IsPlaying, so stopping it
    // then logs nothing.
    void Stop() override {
        if (IsPlaying() || state == State::Paused) {
            Record(AudioRecordKind::MusicStop);
        }
        state = State::Stopped;
        playedBefore = 0.0;
    }

    bool IsPlaying() const override {
        return state == State::Playing && clip && Elapsed() < clip->Duration();
    }
    bool IsPaused() const override { return state == State::Paused; }

    void SetVolume(float value) override { volume = ClampVolume(value); }
    float Volume() const override { return volume; }

private:
    enum class State { Stopped, Playing, Paused };

    // Without a time source the clock stands at 0, so a clip with a positive length never runs out
    // by itself.
    double Now() const { return gameTime ? gameTime() : 0.0; }
    double Elapsed() const {
        return state == State::Playing ? playedBefore + (Now() - startedAt) : playedBefore;
    }

    void Start() override {
        if (!clip) {
            return;
        }
        state = State::Playing;
        startedAt = Now();
        playedBefore = 0.0;
        Record(AudioRecordKind::Music);
    }

    void Record(AudioRecordKind kind) {
        log.Add({kind, clip ? clip->Name() : std::string(), Now(), volume});
    }

    AudioRecordLog& log;
    const GameTimeSource& gameTime;
    State state = State::Stopped;
    double startedAt = 0.0;
    double playedBefore = 0.0;
    float volume = 1.0f;
};

class RecordingAudio::RecordingEffects final : public EffectPlayer {
public:
    RecordingEffects(AudioRecordLog& log, const GameTimeSource& gameTime)
        : log(log), gameTime(gameTime) {}

    void PlayOneShot(const AudioClip& clip, float volume) override {
        log.Add({AudioRecordKind::Effect, clip.Name(), gameTime ? gameTime() : 0.0,
                 ClampVolume(volume)});
    }
    // One-shots are logged and then forgotten, so there is nothing to stop.
    void StopAll() override {}

private:
    AudioRecordLog& log;
    const GameTimeSource& gameTime;
};

RecordingAudio::RecordingAudio(GameTimeSource gameTimeSource)
    : gameTime(std::move(gameTimeSource)),
      music(std::make_unique<RecordingMusic>(log, gameTime)),
      effects(std::make_unique<RecordingEffects>(log, gameTime)) {}

// Defaulted here because unique_ptr needs the two player classes complete to delete them.
RecordingAudio::~RecordingAudio() = default;

MusicPlayer& RecordingAudio::Music() {
    return *music;
}

EffectPlayer& RecordingAudio::Effects() {
    return *effects;
}

}  // namespace lp
