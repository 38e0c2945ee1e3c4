#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/BoundedLog.h"

namespace lp {

enum class AudioRecordKind {
    Music,        // a music clip started from its start
    MusicPause,   // the music was paused
    MusicResume,  // paused music went on
    MusicStop,    // the music was stopped (or replaced by another clip)
    Effect,       // a one-shot
};

struct AudioRecord {
    AudioRecordKind Kind = AudioRecordKind::Effect;
    std::string ClipName;
    double GameTime = 0.0;
    float Volume = 1.0f;
};

// What the recording backend played, in order: the latest Capacity entries.
class AudioRecordLog {
public:
    static constexpr size_t Capacity = 1024;

    const std::deque<AudioRecord>& Entries() const { return entries.Entries(); }
    // The clip names of the entries of one kind, in order.
    std::vector<std::string> ClipNames(AudioRecordKind kind) const;
    void Clear() { entries.Clear(); }
    void Add(AudioRecord record) { entries.Add(std::move(record)); }

private:
    BoundedLog<AudioRecord> entries{Capacity};
};

// The headless backend: plays nothing, records every request with its game time, and lets the
// music run for its clip's length in game time so that "playing" ends as it would on a device.
class RecordingAudio final : public AudioSystem {
public:
    explicit RecordingAudio(GameTimeSource gameTime);
    ~RecordingAudio() override;

    MusicPlayer& Music() override;
    EffectPlayer& Effects() override;
    std::string_view BackendName() const override { return "recording"; }

    const AudioRecordLog& RecordLog() const { return log; }
    AudioRecordLog& RecordLog() { return log; }

private:
    class RecordingMusic;
    class RecordingEffects;
    AudioRecordLog log;
    GameTimeSource gameTime;
    std::unique_ptr<RecordingMusic> music;
    std::unique_ptr<RecordingEffects> effects;
};

}  // namespace lp
