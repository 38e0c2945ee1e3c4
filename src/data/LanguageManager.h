#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "data/Languages.h"

namespace lp {

class PreferenceStore;
class DeviceServices;

// Holds the language list and decides which language is current. One per run, reached through
// `instance` (set on creation, cleared on destruction).
class LanguageManager {
public:
    static LanguageManager* instance;
    // The build setting when nothing sets one.
    static constexpr lp::CountryType BuiltInCountryType = lp::CountryType::Turkey;
    static constexpr int32_t EnglishId = 4;

    // `buildCountryType` is the build's language setting (IOS follows the device language).
    // Chooses the current language and loads its levels and dictionary (throws ContentError
    // when they are malformed).
    LanguageManager(LanguagesInfo languages, PreferenceStore& prefs, const DeviceServices& device,
                    lp::CountryType buildCountryType = BuiltInCountryType);
    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // The ID of the language to use: the build language unless it is IOS; otherwise the stored
    // "CurrentCountry", defaulting to the language whose EnglishName is the device language's
    // name, else English. A stored ID outside the list falls back to that default.
    int32_t GetCurrentCountryID() const;
    // The current language record, its levels and dictionary loaded.
    Country& GetCountryData();
    // Stores nId as "CurrentCountry" and flushes the store.
    void SetCurrentCountry(int32_t nId);
    // Switches to language nId: stores it, reloads the game state for it and loads the start
    // screen. Nothing happens for the current language or an ID outside the list; a language
    // whose content cannot be loaded is logged and the current one kept. Returns whether it
    // switched.
    bool SwitchCountry(int32_t nId);
    // Moves to the next language of the test cycle (every content language of the list, then
    // the first again) without storing it.
    void TestChangeCountryEvent();

    // Loads a screen by name ("LoadScene"); set by the screens. Skipped when empty.
    std::function<void(std::string_view sceneName)> LoadScene;

    lp::CountryType CountryType;  // the build's language setting
    LanguagesInfo Languages;
    Country* CountryData = nullptr;  // points into Languages.Countries
    int32_t testId = 0;

private:
    bool IsValidId(int64_t id) const;
    Country& LoadedCountry(int32_t id);
    // Makes language `id` the one in use and has the game state start it. A language whose
    // content cannot be loaded, or whose level the player is on is broken, is logged with
    // `why` and the language in use kept (its state started again). Returns whether it changed.
    bool UseCountry(int32_t id, std::string_view why);

    PreferenceStore& prefs;
    const DeviceServices& device;
};

}  // namespace lp
