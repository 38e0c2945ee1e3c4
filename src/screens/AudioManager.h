#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"

namespace lp {

class PreferenceStore;

// The game's sound effects by number.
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

// Effects and letter and combo sounds of the whole run. One per run, reached through `instance`
// (or Get(), which never returns null: without a live manager it hands out a silent one that
// only records). Clips come from the sounds folder: <EffectName>.wav|.ogg (EnterHome.ogg,
// Button.wav, ...), Letter1 .. LetterN and Combo1 .. ComboN; a missing clip plays nothing, but
// every request is still recorded (tests and the automation read the record).
class AudioManager {
public:
    static AudioManager* instance;
    // The live manager, or a silent recording one when there is none.
    static AudioManager& Get();

    // A silent manager: sound switched on, records every request, plays nothing.
    AudioManager();
    // Plays through audio, reads the switches from prefs and clips from soundsFolder. Becomes
    // `instance` unless one is already live.
    AudioManager(PreferenceStore& prefs, AudioSystem& audio,
                 const std::filesystem::path& soundsFolder);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // "velmoramusicstate" / "velmorasoundsstate": 1 is on, anything else off; default on.
    bool GetMusicState() const;
    void SetMusicState(bool state);
    bool GetSoundsState() const;
    void SetSoundsState(bool state);

    void PlayBackgroundMusic();
    // A value outside the table plays nothing. DialogIn and DialogOut also sound the button.
    void PlayAudioEffect(AudioEffect audioEffect);
    // Letter sound for a trace of nWordLength letters (longer traces use the last clip).
    void PlayLetterEffect(int nWordLength);
    // Combo sound for combo number nComboNum (below 1: nothing).
    void PlayComboEffect(int nComboNum);
    void SetMusicVolumeValue(float fValue);

    // One request as asked, and whether a clip sounded (false when the switch is off or the
    // clip is missing).
    struct Request {
        std::string Operation;  // "effect", "letter", "combo", "music"
        int Value = 0;          // effect number, trace length or combo number
        bool Sounded = false;
    };
    const std::vector<Request>& Requests() const { return requests; }
    void ClearRequests() { requests.clear(); }

    // The effect's name ("EnterHome"), empty for a number outside the table.
    static std::string_view EffectName(AudioEffect audioEffect);

private:
    bool PlayClip(const std::optional<AudioClip>& clip);
    void LoadClips(const std::filesystem::path& folder);

    PreferenceStore* prefs = nullptr;
    AudioSystem* audio = nullptr;
    std::map<int, std::optional<AudioClip>> effectClips;
    std::optional<AudioClip> buttonClip;
    std::vector<AudioClip> LetterClip;
    std::vector<AudioClip> ComboClip;
    std::vector<AudioClip> BgClip;
    int m_nBgIndex = -1;
    std::vector<Request> requests;
};

}  // namespace lp
