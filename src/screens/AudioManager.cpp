#include "screens/AudioManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace lp {

namespace {

constexpr const char* MusicStateKey = "velmoramusicstate";
constexpr const char* SoundsStateKey = "velmorasoundsstate";

struct EffectEntry {
    AudioEffect Effect;
    std::string_view Name;  // the clip's file name (without extension)
};

// Every effect of the table; AddSlider plays the gift meter clip, named after its own effect.
constexpr std::array<EffectEntry, 18> Effects = {{
    {AudioEffect::EnterGame, "EnterGame"},
    {AudioEffect::EnterHome, "EnterHome"},
    {AudioEffect::Button, "Button"},
    {AudioEffect::DialogIn, "DialogIn"},
    {AudioEffect::DialogOut, "DialogOut"},
    {AudioEffect::ShowGrid, "ShowGrid"},
    {AudioEffect::LinkRight, "LinkRight"},
    {AudioEffect::LinkWrong, "LinkWrong"},
    {AudioEffect::LinkExtra, "LinkExtra"},
    {AudioEffect::ExtraRepeat, "ExtraRepeat"},
    {AudioEffect::Refresh, "Refresh"},
    {AudioEffect::Magic, "Magic"},
    {AudioEffect::Brush, "Brush"},
    {AudioEffect::GetCoin, "GetCoin"},
    {AudioEffect::PassLevel, "PassLevel"},
    {AudioEffect::AddSlider, "WinSlider"},
    {AudioEffect::NextButton, "NextButton"},
    {AudioEffect::BoxBome, "BoxBome"},
}};

std::optional<AudioClip> FindClip(const std::filesystem::path& folder, std::string_view name) {
    for (const char* extension : {".ogg", ".wav"}) {
        const auto file = folder / (std::string(name) + extension);
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            std::string message;
            if (auto clip = AudioClip::Load(file, &message)) {
                return clip;
            }
            LogWarning("sound " + file.string() + " not used: " + message);
        }
    }
    return std::nullopt;
}

std::vector<AudioClip> FindNumberedClips(const std::filesystem::path& folder,
                                         std::string_view stem) {
    std::vector<AudioClip> clips;
    for (int number = 1;; ++number) {
        auto clip = FindClip(folder, std::string(stem) + std::to_string(number));
        if (!clip) {
            break;
        }
        clips.push_back(std::move(*clip));
    }
    return clips;
}

}  // namespace

AudioManager* AudioManager::instance = nullptr;

AudioManager& AudioManager::Get() {
    if (instance != nullptr) {
        return *instance;
    }
    static AudioManager silent;
    return silent;
}

AudioManager::AudioManager() = default;

AudioManager::AudioManager(PreferenceStore& prefsValue, AudioSystem& audioValue,
                           const std::filesystem::path& soundsFolder)
    : prefs(&prefsValue), audio(&audioValue) {
    LoadClips(soundsFolder);
    if (instance == nullptr) {
        instance = this;
    }
}

AudioManager::~AudioManager() {
    if (instance == this) {
        instance = nullptr;
    }
}

void AudioManager::LoadClips(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return;
    }
    for (const EffectEntry& entry : Effects) {
        effectClips[static_cast<int>(entry.Effect)] = FindClip(folder, entry.Name);
    }
    buttonClip = effectClips[static_cast<int>(AudioEffect::Button)];
    LetterClip = FindNumberedClips(folder, "Letter");
    ComboClip = FindNumberedClips(folder, "Combo");
    BgClip = FindNumberedClips(folder, "Music");
}

std::string_view AudioManager::EffectName(AudioEffect audioEffect) {
    for (const EffectEntry& entry : Effects) {
        if (entry.Effect == audioEffect) {
            return entry.Effect == AudioEffect::AddSlider ? "AddSlider" : entry.Name;
        }
    }
    return {};
}

bool AudioManager::GetMusicState() const {
    return prefs == nullptr || prefs->GetInt(MusicStateKey, 1) == 1;
}

void AudioManager::SetMusicState(bool state) {
    if (prefs != nullptr) {
        prefs->SetInt(MusicStateKey, state ? 1 : 0);
    }
    PlayBackgroundMusic();
}

bool AudioManager::GetSoundsState() const {
    return prefs == nullptr || prefs->GetInt(SoundsStateKey, 1) == 1;
}

void AudioManager::SetSoundsState(bool state) {
    if (prefs != nullptr) {
        prefs->SetInt(SoundsStateKey, state ? 1 : 0);
    }
}

bool AudioManager::PlayClip(const std::optional<AudioClip>& clip) {
    if (!GetSoundsState() || !clip || audio == nullptr) {
        return false;
    }
    audio->Effects().PlayOneShot(*clip);
    return true;
}

void AudioManager::PlayBackgroundMusic() {
    const bool on = GetMusicState();
    bool sounded = false;
    if (audio != nullptr && !BgClip.empty()) {
        // The shuffled playlist comes with the settings work; this starts or pauses one clip.
        if (m_nBgIndex < 0) {
            m_nBgIndex = 0;
        }
        MusicPlayer& music = audio->Music();
        music.SetClip(BgClip[static_cast<size_t>(m_nBgIndex)]);
        if (on && !music.IsPlaying()) {
            music.Play();
        } else if (!on && music.IsPlaying()) {
            music.Pause();
        }
        sounded = on;
    }
    requests.push_back({"music", m_nBgIndex, sounded});
}

void AudioManager::PlayAudioEffect(AudioEffect audioEffect) {
    const int value = static_cast<int>(audioEffect);
    if (EffectName(audioEffect).empty()) {
        requests.push_back({"effect", value, false});
        return;
    }
    bool sounded = false;
    if (audioEffect == AudioEffect::DialogIn || audioEffect == AudioEffect::DialogOut) {
        sounded = PlayClip(buttonClip);
    }
    auto found = effectClips.find(value);
    if (found != effectClips.end()) {
        sounded = PlayClip(found->second) || sounded;
    }
    requests.push_back({"effect", value, sounded});
}

void AudioManager::PlayLetterEffect(int nWordLength) {
    bool sounded = false;
    if (nWordLength >= 1 && !LetterClip.empty()) {
        const size_t index = static_cast<size_t>(
            std::min<int>(nWordLength, static_cast<int>(LetterClip.size())) - 1);
        sounded = PlayClip(LetterClip[index]);
    }
    requests.push_back({"letter", nWordLength, sounded});
}

void AudioManager::PlayComboEffect(int nComboNum) {
    bool sounded = false;
    if (nComboNum >= 1 && !ComboClip.empty()) {
        const size_t index =
            static_cast<size_t>(std::min<int>(nComboNum, static_cast<int>(ComboClip.size())) - 1);
        sounded = PlayClip(ComboClip[index]);
    }
    requests.push_back({"combo", nComboNum, sounded});
}

void AudioManager::SetMusicVolumeValue(float fValue) {
    if (audio != nullptr) {
        audio->Music().SetVolume(fValue);
    }
}

}  // namespace lp
