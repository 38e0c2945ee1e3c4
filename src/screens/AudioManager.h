#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"
#include "platform/BoundedLog.h"
#include "platform/Component.h"

namespace lp {

class PreferenceStore;
class RandomSource;

// The game's sound effects by number. 13 is unassigned and plays nothing.
enum class AudioEffect : int {
    EnterGame = 0,
    EnterHome = 1,
    Button = 2,
    DialogIn = 3,
    DialogOut = 4,
    ShowGrid = 5,
    LinkRight = 6,
    LinkWrong = 7,
    LinkExtra = 8,
    ExtraRepeat = 9,
    Refresh = 10,
    Magic = 11,
    Brush = 12,
    GetCoin = 14,
    PassLevel = 15,
    AddSlider = 16,
    NextButton = 17,
    BoxBome = 18,
};

// Every clip the audio manager plays, one field per field of content/sounds/sounds.json. An
// empty clip (AudioClip::IsEmpty) plays nothing.
struct AudioClips {
    std::vector<AudioClip> BgClip;  // the music playlist
    AudioClip EnterHomeClip;
    AudioClip EnterGameClip;
    AudioClip ButtonClip;
    AudioClip DialogInClip;
    AudioClip DialogOutClip;
    AudioClip ShowGridClip;
    AudioClip LinkRightClip;
    AudioClip LinkWrongClip;
    AudioClip LinkExtraClip;
    AudioClip ExtraRepeatClip;
    AudioClip RefreshClip;
    AudioClip MagicClip;
    AudioClip BrushClip;
    AudioClip GetCoinClip;
    AudioClip PassLevelClip;
    AudioClip WinSliderClip;
    AudioClip NextButtonClip;
    AudioClip BoxBomeClip;
    std::vector<AudioClip> LetterClip;  // entry k for a trace of k+1 letters
    std::vector<AudioClip> ComboClip;   // entry k for combo number k+1

    // Reads <folder>/sounds.json and every clip it names (paths relative to the folder). Every
    // field is required; lists may be empty. Throws ContentError naming the file and the field
    // ("content/sounds/sounds.json: LetterClip[3]: ...") when the manifest, a field or a clip
    // is missing or unreadable.
    static AudioClips Load(const std::filesystem::path& folder);
};

// Music and sound effects of the whole run, and the player's two switches. One per run, reached
// through `instance` (or Get(), which never returns null: without a live manager it hands out a
// silent one that only records).
//
// The music is an endless shuffled playlist over BgClip: PlayBackgroundMusic starts (or pauses)
// the current clip, and RotatePlaylist, run every frame by AudioManagerDriver, starts a clip
// different from the one that just ended. A playlist of one clip loops it; an empty one is silent.
class AudioManager {
public:
    static AudioManager* instance;
    // The live manager, or a silent recording one when there is none.
    static AudioManager& Get();

    // A silent manager: both switches on, no clips, records every request, plays nothing.
    AudioManager();
    // Plays through audio; reads the switches from prefs once, here, and keeps them (the setters
    // below are the only writers of the two keys); random draws the playlist. Becomes
    // `instance` unless one is already live. All four must outlive it.
    AudioManager(PreferenceStore& prefs, AudioSystem& audio, RandomSource& random,
                 AudioClips clips);
    // The same with the clips of soundsFolder/sounds.json (throws ContentError, see
    // AudioClips::Load).
    AudioManager(PreferenceStore& prefs, AudioSystem& audio, RandomSource& random,
                 const std::filesystem::path& soundsFolder);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // "velmoramusicstate" / "velmorasoundsstate": a stored 1 is on, any other value off; nothing
    // stored is on.
    bool GetMusicState() const { return musicOn; }
    // Writes 1 or 0, then runs PlayBackgroundMusic (pauses or resumes the current clip).
    void SetMusicState(bool state);
    bool GetSoundsState() const { return soundsOn; }
    // Writes 1 or 0; effects already sounding are not cut.
    void SetSoundsState(bool state);

    // Draws the first clip when none is chosen yet, makes the current clip the music player's,
    // starts it when the music switch is on and it is not playing, pauses it when the switch is
    // off and it is playing.
    void PlayBackgroundMusic();
    // Once a frame: when the music has ended and the switch is on, draws a clip other than the
    // one that just played and starts it.
    void RotatePlaylist();

    // Plays the effect's clip(s); DialogIn and DialogOut sound the button clip, then their own.
    // A value outside the table (13 among them) plays nothing.
    void PlayAudioEffect(AudioEffect audioEffect);
    // Letter sound for a trace of nWordLength letters; longer traces than the list use its last
    // clip, below 1 plays nothing.
    void PlayLetterEffect(int nWordLength);
    // Combo sound for combo number nComboNum, clamped to the last clip likewise; below 1 nothing.
    void PlayComboEffect(int nComboNum);
    // The music player's volume, 0 to 1 (the ad placements mute the music); not stored.
    void SetMusicVolumeValue(float fValue);

    // Index in BgClip of the current music clip; -1 until the first is drawn.
    int BgIndex() const { return m_nBgIndex; }

    // One request as asked, and whether a clip sounded (false when the switch is off or there is
    // no clip). Music requests carry the playlist index. The latest RequestCapacity are kept.
    struct Request {
        std::string Operation;  // "effect", "letter", "combo", "music"
        int Value = 0;          // effect number, trace length, combo number or playlist index
        bool Sounded = false;
    };
    static constexpr size_t RequestCapacity = 256;
    const std::deque<Request>& Requests() const { return requests.Entries(); }
    void ClearRequests() { requests.Clear(); }

    // The effect's name ("EnterHome"), empty for a number outside the table.
    static std::string_view EffectName(AudioEffect audioEffect);

private:
    // Effect playback: one shot on the effect player when the sound switch is on.
    bool PlayClip(const AudioClip& clip);
    bool PlayListClip(const std::vector<AudioClip>& list, int number);
    void StartClip(int index);
    // Stores the switch's new state under key and keeps what the store then answers.
    void StoreSwitch(const char* key, bool state, bool& kept);

    PreferenceStore* prefs = nullptr;
    AudioSystem* audio = nullptr;
    RandomSource* random = nullptr;
    AudioClips clips;
    int m_nBgIndex = -1;
    // The switches as stored: a letter's sound asks for them on every traced cell.
    bool musicOn = true;
    bool soundsOn = true;
    BoundedLog<Request> requests{RequestCapacity};
};

// Drives the run's AudioManager from the frame loop: PlayBackgroundMusic when it first becomes
// active, RotatePlaylist every frame. Lives on a node of the persistent root; does nothing while
// no manager is live.
class AudioManagerDriver final : public Component {
public:
    void Start() override;
    void Update(float dt) override;
};

}  // namespace lp
