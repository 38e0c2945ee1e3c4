/*
 * Picks the language in use from the build setting, the stored choice or the device, and loads its
 * content. A switch goes through UseCountry, which loads the language, points CountryData at it
 * and has the DataManager restart from it, or puts the former language back on a content error.
 * SwitchCountry stores the choice only after that succeeds, while the test cycle never stores it.
 * Language IDs serve as positions in Languages.Countries throughout, so the list's order and its
 * IDs must agree.
 */
#include "data/LanguageManager.h"

#include "data/ContentLoader.h"
#include "data/DataManager.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Text.h"

namespace lp {

namespace {

constexpr std::string_view CurrentCountryKey = "CurrentCountry";

}  // namespace

LanguageManager* LanguageManager::instance = nullptr;

LanguageManager::LanguageManager(LanguagesInfo languages, PreferenceStore& prefs,
                                 const DeviceServices& device, lp::CountryType buildCountryType)
    : CountryType(buildCountryType), Languages(std::move(languages)), prefs(prefs), device(device) {
    // Later code falls back to position 0, which needs at least one entry.
    if (Languages.Countries.empty()) {
        throw ContentError("the language list holds no language");
    }
    instance = this;
    try {
        CountryData = &LoadedCountry(GetCurrentCountryID());
    } catch (...) {
        // A constructor that throws gets no destructor call, so the pointer to the unfinished
        // object must be cleared here.
        instance = nullptr;
        throw;
    }
}

LanguageManager::~LanguageManager() {
    // Clears the pointer only if it still refers to this object, so a newer manager stays
    // reachable.
    if (instance == this) {
        instance = nullptr;
    }
}

// Takes 64 bits so that a stored number is range-checked before it is narrowed to int32_t.
bool LanguageManager::IsValidId(int64_t id) const {
    return id >= 0 && id < static_cast<int64_t>(Languages.Countries.size());
}

// The id is not checked here, so callers must pass a valid one. If loading throws, the case locale
// has not changed yet.
Country& LanguageManager::LoadedCountry(int32_t id) {
    Country& country = Languages.Countries[static_cast<std::size_t>(id)];
    LoadLanguageData(country);
    // Traces and level words follow the language's case rules from now on (Turkish İ and ı).
    SetCaseLocale(country.Locale);
    return country;
}

int32_t LanguageManager::GetCurrentCountryID() const {
    if (CountryType != lp::CountryType::IOS) {
        const auto build = static_cast<int32_t>(CountryType);
        if (IsValidId(build)) {
            return build;
        }
        LogWarning("The build language " + std::string(CountryTypeName(CountryType)) +
                   " is not in the language list; following the device language");
    }
    // English is the default only if the list reaches its position; a shorter list starts from
    // entry 0. A device language match then overrides either.
    int32_t fallback = IsValidId(EnglishId) ? EnglishId : 0;
    const std::string deviceLanguage = device.SystemLanguageName();
    for (const Country& country : Languages.Countries) {
        if (country.EnglishName == deviceLanguage) {
            fallback = country.ID;
            break;
        }
    }
    const int64_t stored = prefs.GetInt(CurrentCountryKey, fallback);
    if (!IsValidId(stored)) {
        LogWarning("Stored language " + std::to_string(stored) + " is not in the list; using " +
                   std::to_string(fallback));
        return fallback;
    }
    return static_cast<int32_t>(stored);
}

Country& LanguageManager::GetCountryData() {
    // Loads whatever is absent: the choice of language itself, or just the content of a language
    // already chosen. The case locale is set along with the content.
    if (!CountryData) {
        CountryData = &LoadedCountry(GetCurrentCountryID());
    } else if (!CountryData->IsDataLoaded()) {
        LoadLanguageData(*CountryData);
        SetCaseLocale(CountryData->Locale);
    }
    return *CountryData;
}

// Stores the ID unchecked; SwitchCountry validates it beforehand.
void LanguageManager::SetCurrentCountry(int32_t nId) {
    prefs.SetInt(CurrentCountryKey, nId);
    prefs.Flush();
}

bool LanguageManager::SwitchCountry(int32_t nId) {
    // Compared with the language in use, which after a switch under a fixed build language is
    // no longer GetCurrentCountryID(): the player can always switch back.
    const int32_t currentId = CountryData ? CountryData->ID : GetCurrentCountryID();
    if (nId == currentId) {
        return false;
    }
    if (!IsValidId(nId)) {
        LogWarning("No language " + std::to_string(nId) + " to switch to");
        return false;
    }
    // Loading comes before storing, so a language with broken content does not become the stored
    // choice.
    if (!UseCountry(nId, "Cannot switch language: ")) {
        return false;
    }
    SetCurrentCountry(nId);
    if (LoadScene) {
        LoadScene("LoadScene");
    }
    return true;
}

void LanguageManager::TestChangeCountryEvent() {
    // Every content language of the list takes its turn; an entry standing for the device's
    // choice (IOS) is no content language and is passed over.
    const auto count = static_cast<int32_t>(Languages.Countries.size());
    // Bounded by the list size, so a list of nothing but IOS entries cannot loop forever. With 3
    // languages testId runs 1, 2, 0, and the first call starts at 1 because testId begins at 0.
    for (int32_t step = 0; step < count; ++step) {
        testId = testId + 1 < count ? testId + 1 : 0;
        if (Languages.Countries[static_cast<size_t>(testId)].CountryType != lp::CountryType::IOS) {
            break;
        }
    }
    UseCountry(testId, "Cannot load the test language: ");
}

bool LanguageManager::UseCountry(int32_t id, std::string_view why) {
    Country* const previous = CountryData;
    try {
        // Set before InitGameInfo, which asks the language manager for its current country.
        CountryData = &LoadedCountry(id);
        if (DataManager::instance) {
            DataManager::instance->InitGameInfo();
        }
        return true;
    } catch (const ContentError& error) {
        LogError(std::string(why) + error.what());
    }
    // InitGameInfo may have failed after taking over the new language's data, so restoring the
    // pointer is not enough: the case locale is reset and the game state started again from the
    // former language.
    CountryData = previous;
    if (previous) {
        SetCaseLocale(previous->Locale);
        if (DataManager::instance) {
            DataManager::instance->InitGameInfo();
        }
    }
    return false;
}

}  // namespace lp
