// The level in progress: created for a language, resumed after a restart, refreshed, advanced,
// and saved as JSON after every change.
#include <algorithm>

#include "data/ContentLoader.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "data/LayoutCheck.h"
#include "data/LevelRecordsJson.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Text.h"

namespace lp {

namespace {

constexpr std::string_view SavedLevelKey = "gamecurrentlevelworddata";

const LevelList& EmptyWordData() {
    static const LevelList empty;
    return empty;
}

const ExtraWordsInfo& EmptyExtraInfo() {
    static const ExtraWordsInfo empty;
    return empty;
}

// The first problem of the shown or the prepared layout, if any.
std::optional<std::string> LayoutFault(const CurrentLevelData& level) {
    // Tested first because the layout checks below read the word list through LevelInfo.
    if (!level.LevelInfo) {
        return "it has no LevelInfo";
    }
    // Both layouts are held to the same word list, since RefreshGridEvent later shows the prepared
    // one without another check.
    const std::vector<std::string>& words = level.LevelInfo->LevelWords;
    const auto shown =
        CheckLayout({words, level.GridSizeX, level.GridSizeY, level.WordsInfo, level.LettersInfo},
                    level.LevelId);
    if (!shown.empty()) {
        return "its layout breaks a rule: " + shown.front().ToString();
    }
    const auto prepared = CheckLayout(
        {words, level.RGridSizeX, level.RGridSizeY, level.RWordsInfo, level.RLettersInfo},
        level.LevelId);
    if (!prepared.empty()) {
        return "its prepared layout breaks a rule: " + prepared.front().ToString();
    }
    return std::nullopt;
}

}  // namespace

const LevelList& DataManager::GetWordData() const {
    return CurrentWordsData ? *CurrentWordsData : EmptyWordData();
}

const ExtraWordsInfo& DataManager::GetExtraInfo() const {
    return CurrentExtraInfo ? *CurrentExtraInfo : EmptyExtraInfo();
}

void DataManager::InitGameInfo() {
    LoadLanguage(services.Languages.GetCountryData());
}

void DataManager::TestInitGameInfo(Country& language) {
    LoadLanguage(language);
}

// Order matters here: the data is loaded before its pointers are taken, and the case locale,
// country and level list are set before InitWordGridEvent, which reads them to restore or start a
// level.
void DataManager::LoadLanguage(Country& language) {
    LoadLanguageData(language);
    SetCaseLocale(language.Locale);
    country = language.CountryType;
    CurrentWordsData = language.LevelWordData;
    CurrentExtraInfo = language.ExtraWordData;
    extraIndex = language.ExtraWordLookup;
    InitWordGridEvent();
    LoadExtra();
}

// Returns a level only when its text parses and both layouts pass. Missing text gives nullopt
// silently, the other two cases with a warning; the stored text itself is left alone.
std::optional<CurrentLevelData> DataManager::ReadSavedLevel() const {
    const std::string key = LanguageKey(SavedLevelKey);
    const std::string text = services.Prefs.GetString(key);
    if (text.empty()) {
        return std::nullopt;
    }
    CurrentLevelData saved;
    try {
        saved = CurrentLevelDataFromText(text);
    } catch (const JsonError& error) {
        LogWarning("The saved level " + key + " is not readable (" + error.what() +
                   "); starting the level afresh");
        return std::nullopt;
    }
    if (const auto fault = LayoutFault(saved)) {
        LogWarning("The saved level " + key + " is set aside: " + *fault +
                   "; starting the level afresh");
        return std::nullopt;
    }
    return saved;
}

// Keeps the found words that are the level's own, once each (with their colours), and a combo
// count the level can reach. Returns whether anything was dropped or clamped.
bool DataManager::KeepOwnProgress(CurrentLevelData& level) {
    // LevelInfo must be present; ReadSavedLevel has already turned away records without it. For
    // level words CAT and DOG, found words cat, CAT, COW with colours 1, 2, 3 shrink to cat with
    // colour 1.
    const std::vector<std::string>& words = level.LevelInfo->LevelWords;
    // Words are compared in upper case, but the kept ones retain their stored spelling.
    std::vector<std::string> upperWords;
    for (const std::string& word : words) {
        upperWords.push_back(ToUpperUtf8(word));
    }
    std::vector<std::string> kept;
    std::vector<int32_t> keptColors;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < level.FinalWords.size(); ++i) {
        const std::string upper = ToUpperUtf8(level.FinalWords[i]);
        const bool isOwn =
            std::find(upperWords.begin(), upperWords.end(), upper) != upperWords.end();
        if (!isOwn || std::find(seen.begin(), seen.end(), upper) != seen.end()) {
            continue;
        }
        seen.push_back(upper);
        kept.push_back(level.FinalWords[i]);
        if (i < level.LinkColor.size()) {
            keptColors.push_back(level.LinkColor[i]);
        }
    }
    // Taken before FinalWords is replaced, as its size changes then. If the two lists differ in
    // length, colours cannot be paired with words by index, so LinkColor is left as it is.
    const bool colorsInStep = level.LinkColor.size() == level.FinalWords.size();
    bool changed = kept.size() != level.FinalWords.size();
    if (changed) {
        level.FinalWords = std::move(kept);
        if (colorsInStep) {
            level.LinkColor = std::move(keptColors);
        }
    }
    // The combo count runs from -2 (just broken) up to one step a found word.
    const int32_t combo = std::clamp(level.CombomNum, -2, static_cast<int32_t>(words.size()));
    // With 5 level words a stored 9 becomes 5 and -7 becomes -2. Either counts as a change, so the
    // caller saves the corrected record.
    if (combo != level.CombomNum) {
        level.CombomNum = combo;
        changed = true;
    }
    return changed;
}

// Resumes the saved level if it is usable and otherwise starts the current one. An empty level
// list leaves CurrentLevel untouched, and that early return also guarantees the upper bound of the
// clamp below is at least 1.
void DataManager::InitWordGridEvent() {
    const LevelList& levels = GetWordData();
    if (levels.Count() == 0) {
        LogError("The language " + std::string(CountryTypeName(country)) + " has no level");
        return;
    }
    KeepLevelNumberInList(static_cast<int32_t>(levels.Count()));
    if (auto saved = ReadSavedLevel()) {
        // The record is cleaned before it becomes CurrentLevel, and written back only if something
        // changed.
        const bool cleaned = KeepOwnProgress(*saved);
        CurrentLevel = std::move(*saved);
        if (cleaned) {
            LogWarning("The saved level " + LanguageKey(SavedLevelKey) +
                       " held found words or a combo count that are not the level's; only "
                       "what belongs to it is kept");
            SetCurrentWordData();
        }
        return;
    }
    // A missing or unreadable record is rebuilt from the level the player is on, so that a
    // lost save never sends a player back to the first level.
    const int32_t number = std::clamp(GetCurrentLevel(), 1, static_cast<int32_t>(levels.Count()));
    // Level numbers start at 1 and list positions at 0, so level 7 is read from position 6.
    StartLevel(levels.Level(static_cast<std::size_t>(number - 1)));
}

// Replaces the level in progress with a fresh record, so found words, combo, magic letters and
// hint do not carry over. The authored layout is shown first, and a built one is prepared for the
// next refresh.
void DataManager::StartLevel(const LevelGrideInfo& level) {
    CurrentLevelData fresh;
    fresh.LevelInfo = level;
    fresh.LevelId = level.LevelId;
    fresh.GridSizeX = level.GridSizeX;
    fresh.GridSizeY = level.GridSizeY;
    fresh.WordsInfo = level.WordsInfo;
    fresh.LettersInfo = level.LettersInfo;
    CurrentLevel = std::move(fresh);
    if (auto layout = BuildLayout(level.LevelWords)) {
        SetPreparedLayout(CurrentLevel, std::move(*layout));
        SetCurrentWordData();
        return;
    }
    // The authored layout stands in as the prepared one until the builder succeeds.
    CurrentLevel.RGridSizeX = level.GridSizeX;
    CurrentLevel.RGridSizeY = level.GridSizeY;
    CurrentLevel.RWordsInfo = level.WordsInfo;
    CurrentLevel.RLettersInfo = level.LettersInfo;
    // Saved before the further tries, so the new level is already stored with a usable prepared
    // layout while they run.
    SetCurrentWordData();
    GetRefreshGrid(level, CurrentLevel);
}

// A missing builder and a failed build both give nullopt, so callers need just one fallback.
std::optional<LevelGrideInfo> DataManager::BuildLayout(const std::vector<std::string>& words) {
    if (services.BuildLayout) {
        return services.BuildLayout(words);
    }
    return std::nullopt;
}

// Fills only the prepared R fields; the layout on show and the found words stay as they are.
void DataManager::SetPreparedLayout(CurrentLevelData& c, LevelGrideInfo layout) {
    c.RGridSizeX = layout.GridSizeX;
    c.RGridSizeY = layout.GridSizeY;
    c.RWordsInfo = std::move(layout.WordsInfo);
    c.RLettersInfo = std::move(layout.LettersInfo);
}

// Writes the whole level as one text under the language's key, so changes made in memory since the
// last save go out together.
void DataManager::SetCurrentWordData() {
    services.Prefs.SetString(LanguageKey(SavedLevelKey), CurrentLevelDataToText(CurrentLevel));
}

// Tries the builder up to RefreshGridAttempts times and saves in either case. On failure the old
// prepared layout remains and false is returned.
bool DataManager::GetRefreshGrid(const LevelGrideInfo& g, const CurrentLevelData& c) {
    // Callers here pass CurrentLevel itself, which needs no copy; a different record would become
    // the level in progress.
    if (&c != &CurrentLevel) {
        CurrentLevel = c;
    }
    for (int attempt = 0; attempt < RefreshGridAttempts; ++attempt) {
        if (auto layout = BuildLayout(g.LevelWords)) {
            SetPreparedLayout(CurrentLevel, std::move(*layout));
            SetCurrentWordData();
            return true;
        }
    }
    LogWarning("The grid builder gave no layout for level " + std::to_string(g.LevelId) + " in " +
               std::to_string(RefreshGridAttempts) + " tries; the prepared layout stays as it was");
    SetCurrentWordData();
    return false;
}

// Shows the prepared layout and then builds its successor. Found words and the combo are not
// touched, so a refresh only rearranges the level.
void DataManager::RefreshGridEvent() {
    CurrentLevelData& level = CurrentLevel;
    if (!level.LevelInfo) {
        LogWarning("Refresh without a level in progress");
        return;
    }
    // Copied rather than moved: if every build fails, the prepared layout must still be whole, and
    // the next refresh then shows the same grid again.
    level.GridSizeX = level.RGridSizeX;
    level.GridSizeY = level.RGridSizeY;
    level.WordsInfo = level.RWordsInfo;
    level.LettersInfo = level.RLettersInfo;
    if (auto layout = BuildLayout(level.LevelInfo->LevelWords)) {
        SetPreparedLayout(level, std::move(*layout));
        SetCurrentWordData();
        return;
    }
    SetCurrentWordData();
    // A copy, so the word list passed on does not point into the CurrentLevel that GetRefreshGrid
    // modifies.
    const LevelGrideInfo info = *level.LevelInfo;
    GetRefreshGrid(info, level);
}

// The current level number, counted from 1, is also the list position of the next level: on level
// 7, position 7 holds level 8. On level 50 of 50 there is no position 50, so isOver is set and the
// level in progress stays.
void DataManager::RefreshLevelInfo(bool& isOver) {
    isOver = false;
    const int32_t number = std::max(GetCurrentLevel(), 0);
    const LevelList& levels = GetWordData();
    if (static_cast<std::size_t>(number) < levels.Count()) {
        // Read first: a broken next level stops the game with the player still on this one.
        const LevelGrideInfo& next = levels.Level(static_cast<std::size_t>(number));
        AddLevelNumber();
        StartLevel(next);
        return;
    }
    isOver = true;
}

// Appends word and colour together to keep the two lists in step by index. Only isMagic saves
// here; other callers must save afterwards, as BookFinalWord does. Duplicates are not checked, and
// without LevelInfo the needed count is 0, so the result is true.
bool DataManager::AddFinalWord(std::string_view word, int32_t colorIndex, int32_t combonum,
                               bool isMagic) {
    CurrentLevel.FinalWords.emplace_back(word);
    CurrentLevel.LinkColor.push_back(colorIndex);
    CurrentLevel.CombomNum = combonum;
    if (isMagic) {
        SetCurrentWordData();
    }
    const std::size_t wordCount =
        CurrentLevel.LevelInfo ? CurrentLevel.LevelInfo->LevelWords.size() : 0;
    return CurrentLevel.FinalWords.size() >= wordCount;
}

// Saved at once, so the revealed letter is still there when the level is resumed.
void DataManager::UseMagicLetterDrop(const LetterInfo& letter) {
    CurrentLevel.MaigicLetters.push_back(letter);
    SetCurrentWordData();
}

void DataManager::ClearMagicLetterDrop() {
    CurrentLevel.MaigicLetters.clear();
    SetCurrentWordData();
}

void DataManager::UseHintWordDrop(std::string_view hintWord) {
    CurrentLevel.HintWord = std::string(hintWord);
    SetCurrentWordData();
}

// Gives JSON null when no level is in progress, instead of an empty level.
Json DataManager::CurrentLevelJson() const {
    return CurrentLevel.LevelInfo ? ToJson(CurrentLevel) : Json(nullptr);
}

std::pair<float, float> DataManager::GetLetterPosition(const LetterInfo& letter) {
    return {static_cast<float>(letter.LetterPosX), static_cast<float>(letter.LetterPosY)};
}

}  // namespace lp
