#include "screens/AudioManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/ContentLoader.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"

namespace lp {

namespace {

constexpr const char* MusicStateKey = "velmoramusicstate";
constexpr const char* SoundsStateKey = "velmorasoundsstate";
constexpr const char* ManifestName = "sounds.json";

// Redraws allowed before the playlist steps to the next clip itself: only a broken random
// source gets there, and the game must not hang on it.
constexpr int MaxPlaylistDraws = 64;

struct ClipField {
    std::string_view Field;
    AudioClip AudioClips::*Clip;
};

constexpr std::array<ClipField, 18> ClipFields = {{
    {"EnterHomeClip", &AudioClips::EnterHomeClip},
    {"EnterGameClip", &AudioClips::EnterGameClip},
    {"ButtonClip", &AudioClips::ButtonClip},
    {"DialogInClip", &AudioClips::DialogInClip},
    {"DialogOutClip", &AudioClips::DialogOutClip},
    {"ShowGridClip", &AudioClips::ShowGridClip},
    {"LinkRightClip", &AudioClips::LinkRightClip},
    {"LinkWrongClip", &AudioClips::LinkWrongClip},
    {"LinkExtraClip", &AudioClips::LinkExtraClip},
    {"ExtraRepeatClip", &AudioClips::ExtraRepeatClip},
    {"RefreshClip", &AudioClips::RefreshClip},
    {"MagicClip", &AudioClips::MagicClip},
    {"BrushClip", &AudioClips::BrushClip},
    {"GetCoinClip", &AudioClips::GetCoinClip},
    {"PassLevelClip", &AudioClips::PassLevelClip},
    {"WinSliderClip", &AudioClips::WinSliderClip},
    {"NextButtonClip", &AudioClips::NextButtonClip},
    {"BoxBomeClip", &AudioClips::BoxBomeClip},
}};

struct ClipListField {
    std::string_view Field;
    std::vector<AudioClip> AudioClips::*List;
};

constexpr std::array<ClipListField, 3> ClipListFields = {{
    {"BgClip", &AudioClips::BgClip},
    {"LetterClip", &AudioClips::LetterClip},
    {"ComboClip", &AudioClips::ComboClip},
}};

// The effect table: the clips each number sounds, in order.
struct EffectEntry {
    AudioEffect Effect;
    std::string_view Name;
    AudioClip AudioClips::*First;
    AudioClip AudioClips::*Second;
};

constexpr std::array<EffectEntry, 18> Effects = {{
    {AudioEffect::EnterGame, "EnterGame", &AudioClips::EnterGameClip, nullptr},
    {AudioEffect::EnterHome, "EnterHome", &AudioClips::EnterHomeClip, nullptr},
    {AudioEffect::Button, "Button", &AudioClips::ButtonClip, nullptr},
    {AudioEffect::DialogIn, "DialogIn", &AudioClips::ButtonClip, &AudioClips::DialogInClip},
    {AudioEffect::DialogOut, "DialogOut", &AudioClips::ButtonClip, &AudioClips::DialogOutClip},
    {AudioEffect::ShowGrid, "ShowGrid", &AudioClips::ShowGridClip, nullptr},
    {AudioEffect::LinkRight, "LinkRight", &AudioClips::LinkRightClip, nullptr},
    {AudioEffect::LinkWrong, "LinkWrong", &AudioClips::LinkWrongClip, nullptr},
    {AudioEffect::LinkExtra, "LinkExtra", &AudioClips::LinkExtraClip, nullptr},
    {AudioEffect::ExtraRepeat, "ExtraRepeat", &AudioClips::ExtraRepeatClip, nullptr},
    {AudioEffect::Refresh, "Refresh", &AudioClips::RefreshClip, nullptr},
    {AudioEffect::Magic, "Magic", &AudioClips::MagicClip, nullptr},
    {AudioEffect::Brush, "Brush", &AudioClips::BrushClip, nullptr},
    {AudioEffect::GetCoin, "GetCoin", &AudioClips::GetCoinClip, nullptr},
    {AudioEffect::PassLevel, "PassLevel", &AudioClips::PassLevelClip, nullptr},
    {AudioEffect::AddSlider, "AddSlider", &AudioClips::WinSliderClip, nullptr},
    {AudioEffect::NextButton, "NextButton", &AudioClips::NextButtonClip, nullptr},
    {AudioEffect::BoxBome, "BoxBome", &AudioClips::BoxBomeClip, nullptr},
}};

const EffectEntry* FindEffect(AudioEffect audioEffect) {
    const auto found = std::find_if(Effects.begin(), Effects.end(), [&](const EffectEntry& entry) {
        return entry.Effect == audioEffect;
    });
    return found == Effects.end() ? nullptr : &*found;
}

AudioClip LoadClip(const std::filesystem::path& folder, const std::string& manifest,
                   const Json& value, const std::string& field) {
    if (!value.is_string() || value.get<std::string>().empty()) {
        throw ContentError(manifest + ": " + field + ": expected a file name, got " +
                           DumpJson(value));
    }
    const std::filesystem::path file = folder / value.get<std::string>();
    std::string error;
    std::optional<AudioClip> clip = AudioClip::Load(file, &error);
    if (!clip) {
        throw ContentError(manifest + ": " + field + ": " +
                           (error.empty() ? "cannot read " + file.string() : error));
    }
    return std::move(*clip);
}

}  // namespace

AudioClips AudioClips::Load(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / ManifestName;
    const std::string manifest = file.string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        throw ContentError(manifest + ": the sound manifest is missing");
    }
    Json json;
    try {
        json = ReadJsonFile(file);
    } catch (const JsonError& failure) {
        throw ContentError(failure.what());
    }
    if (!json.is_object()) {
        throw ContentError(manifest + ": expected an object of clip fields");
    }
    AudioClips clips;
    for (const ClipField& entry : ClipFields) {
        const std::string field(entry.Field);
        if (!json.contains(field)) {
            throw ContentError(manifest + ": missing field " + field);
        }
        clips.*entry.Clip = LoadClip(folder, manifest, json[field], field);
    }
    for (const ClipListField& entry : ClipListFields) {
        const std::string field(entry.Field);
        if (!json.contains(field)) {
            throw ContentError(manifest + ": missing field " + field);
        }
        const Json& list = json[field];
        if (!list.is_array()) {
            throw ContentError(manifest + ": " + field + ": expected a list of file names");
        }
        std::vector<AudioClip>& target = clips.*entry.List;
        for (size_t i = 0; i < list.size(); ++i) {
            target.push_back(
                LoadClip(folder, manifest, list[i], field + "[" + std::to_string(i) + "]"));
        }
    }
    return clips;
}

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
                           RandomSource& randomValue, AudioClips clipsValue)
    : prefs(&prefsValue),
      audio(&audioValue),
      random(&randomValue),
      clips(std::move(clipsValue)),
      musicOn(prefsValue.GetInt(MusicStateKey, 1) == 1),
      soundsOn(prefsValue.GetInt(SoundsStateKey, 1) == 1) {
    if (instance == nullptr) {
        instance = this;
    }
}

AudioManager::AudioManager(PreferenceStore& prefsValue, AudioSystem& audioValue,
                           RandomSource& randomValue, const std::filesystem::path& soundsFolder)
    : AudioManager(prefsValue, audioValue, randomValue, AudioClips::Load(soundsFolder)) {}

AudioManager::~AudioManager() {
    if (instance == this) {
        instance = nullptr;
    }
}

std::string_view AudioManager::EffectName(AudioEffect audioEffect) {
    const EffectEntry* entry = FindEffect(audioEffect);
    return entry == nullptr ? std::string_view() : entry->Name;
}

void AudioManager::StoreSwitch(const char* key, bool state, bool& kept) {
    if (prefs == nullptr) {
        return;  // the silent manager's switches stay on
    }
    prefs->SetInt(key, state ? 1 : 0);
    // Read back: a write the file refused is still what the store answers (it keeps and
    // retries it), and so what the switch shows.
    kept = prefs->GetInt(key, 1) == 1;
}

void AudioManager::SetMusicState(bool state) {
    StoreSwitch(MusicStateKey, state, musicOn);
    PlayBackgroundMusic();
}

void AudioManager::SetSoundsState(bool state) {
    StoreSwitch(SoundsStateKey, state, soundsOn);
}

bool AudioManager::PlayClip(const AudioClip& clip) {
    if (!GetSoundsState() || clip.IsEmpty() || audio == nullptr) {
        return false;
    }
    audio->Effects().PlayOneShot(clip);
    return true;
}

bool AudioManager::PlayListClip(const std::vector<AudioClip>& list, int number) {
    if (number < 1 || list.empty()) {
        return false;
    }
    const size_t index = std::min(static_cast<size_t>(number), list.size()) - 1;
    return PlayClip(list[index]);
}

void AudioManager::PlayBackgroundMusic() {
    const bool on = GetMusicState();
    bool sounded = false;
    if (audio != nullptr && !clips.BgClip.empty()) {
        if (m_nBgIndex < 0) {
            m_nBgIndex = random->Range(0, static_cast<int32_t>(clips.BgClip.size()));
        }
        MusicPlayer& music = audio->Music();
        music.SetClip(clips.BgClip[static_cast<size_t>(m_nBgIndex)]);
        if (on && !music.IsPlaying()) {
            music.Play();
        } else if (!on && music.IsPlaying()) {
            music.Pause();
        }
        sounded = on;
    }
    requests.Add(Request{"music", m_nBgIndex, sounded});
}

void AudioManager::RotatePlaylist() {
    if (audio == nullptr || clips.BgClip.empty()) {
        return;
    }
    if (audio->Music().IsPlaying() || !GetMusicState()) {
        return;
    }
    const int32_t count = static_cast<int32_t>(clips.BgClip.size());
    int next = m_nBgIndex;
    if (count == 1) {
        next = 0;  // one clip loops
    } else {
        for (int draw = 0; draw < MaxPlaylistDraws && next == m_nBgIndex; ++draw) {
            next = random->Range(0, count);
        }
        if (next == m_nBgIndex) {
            next = (m_nBgIndex + 1) % count;
        }
    }
    StartClip(next);
}

void AudioManager::StartClip(int index) {
    m_nBgIndex = index;
    audio->Music().Play(clips.BgClip[static_cast<size_t>(index)]);
    requests.Add(Request{"music", m_nBgIndex, true});
}

void AudioManager::PlayAudioEffect(AudioEffect audioEffect) {
    const EffectEntry* entry = FindEffect(audioEffect);
    bool sounded = false;
    if (entry != nullptr) {
        sounded = PlayClip(clips.*entry->First);
        if (entry->Second != nullptr) {
            sounded = PlayClip(clips.*entry->Second) || sounded;
        }
    }
    requests.Add(Request{"effect", static_cast<int>(audioEffect), sounded});
}

void AudioManager::PlayLetterEffect(int nWordLength) {
    requests.Add(Request{"letter", nWordLength, PlayListClip(clips.LetterClip, nWordLength)});
}

void AudioManager::PlayComboEffect(int nComboNum) {
    requests.Add(Request{"combo", nComboNum, PlayListClip(clips.ComboClip, nComboNum)});
}

void AudioManager::SetMusicVolumeValue(float fValue) {
    if (audio != nullptr) {
        audio->Music().SetVolume(fValue);
    }
}

void AudioManagerDriver::Start() {
    if (AudioManager::instance != nullptr) {
        AudioManager::instance->PlayBackgroundMusic();
    }
}

void AudioManagerDriver::Update(float /*dt*/) {
    if (AudioManager::instance != nullptr) {
        AudioManager::instance->RotatePlaylist();
    }
}

}  // namespace lp
