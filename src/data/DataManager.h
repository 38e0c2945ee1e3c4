#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/CountryType.h"
#include "data/DropKind.h"
#include "data/Languages.h"
#include "data/LevelRecords.h"
#include "platform/Json.h"

namespace lp {

class PreferenceStore;
class RandomSource;
class DeviceServices;
class AnalyticsDispatch;
class CloudMirror;
class LanguageManager;
class WordGrid;

// Lays a level's words out afresh; nothing when it gives up.
using LayoutBuilder =
    std::function<std::optional<LevelGrideInfo>(const std::vector<std::string>& words)>;
// The current wall-clock time; the app passes its WallClock (the runner's `days N` moves it).
using WallTimeSource = std::function<std::chrono::system_clock::time_point()>;

// What the game state store works with. Every reference must outlive the DataManager.
struct DataManagerServices {
    PreferenceStore& Prefs;
    RandomSource& Random;
    const DeviceServices& Device;
    AnalyticsDispatch& Analytics;
    CloudMirror& Cloud;
    LanguageManager& Languages;
    // Empty: the grid builder (WordGrid) with `Random`.
    LayoutBuilder BuildLayout = {};
    // Empty: the system clock.
    WallTimeSource Now = {};
    // Called after the first InitGameInfo of OnFirstActive with "level number <= 15".
    std::function<void(bool isEarlyPlayer)> StartServices = {};
};

// The "today" key's date text: the local calendar date of `time` as "YYYY-MM-DD".
std::string LocalDateText(std::chrono::system_clock::time_point time);

// The player's persistent progress and the level in progress. One per run, reached through
// `instance`; a second one made while one lives is inert (IsInert) and leaves `instance` alone.
// Every change is written to the preference store at once.
class DataManager {
public:
    static DataManager* instance;

    static constexpr std::array<int32_t, 6> ExtraFullLevels = {3, 4, 6, 12, 15, 20};
    // Builder calls GetRefreshGrid makes before it keeps the layout it has.
    static constexpr int RefreshGridAttempts = 32;

    explicit DataManager(DataManagerServices services);
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    bool IsInert() const { return isInert; }
    // First activation: InitGameInfo, then the service start-up.
    void OnFirstActive();

    // The per-language key: the current language's member name followed by `suffix`.
    std::string LanguageKey(std::string_view suffix) const;

    // Level number and brilliance.
    int32_t GetCurrentLevel() const;
    void AddLevelNumber();
    int32_t GetBrillianceCount() const;
    void AddBrillianceCount(int32_t add);

    // Coins and boosters.
    int32_t GetCoinCount() const;
    void AddCoinCount(int32_t add);
    bool MinusCoinCount(int32_t minus);
    static int32_t GetDropPrice(DropKind kind);
    int32_t GetDropCount(DropKind kind) const;
    void AddDropCount(DropKind kind, int32_t add);
    // Uses `minus` boosters, paying the booster's price in coins when too few are owned.
    bool MinusDropCount(DropKind kind, int32_t minus);
    bool GetDropIsGuide(DropKind kind);

    // Extra words.
    void LoadExtra();
    const std::vector<std::string>& GetExtraWordList() const { return ExtraWordList; }
    // Judges a traced word that is not one of the level's words: true when it is a new bonus
    // word (recorded and counted); isFinished when it was found before.
    bool IsExtraWord(std::string_view word, bool& isFinished);
    void AddExtraWord(std::string_view word);
    void ClearExtraWord();
    int32_t GetExtraCount() const;
    void AddExtraCount();
    void ClearExtraCount();
    void InitEdxtraFullCount();
    void RefreshEdxtraFullCount();
    bool GetExtraIsGuide();

    // Flags.
    bool GetIsRateGame(int32_t level);
    void SetRatedGame();
    bool GetGameIsShowReward();
    bool GetTodayIsRewarded() const;
    void SetTodayRewarded();
    std::string TodayRewardKey() const;
    double GetEffectScaleValue() const;

    // Level life cycle.
    void InitGameInfo();
    void TestInitGameInfo(Country& country);
    void InitWordGridEvent();
    CurrentLevelData& GetCurrentLevelData() { return CurrentLevel; }
    void SetCurrentWordData();
    // Asks the builder for a layout of g's words, at most RefreshGridAttempts times; the one it
    // gives becomes c's prepared (R) layout, c becomes the current level and is saved. When
    // every call fails c keeps its R layout (logged). Returns whether a layout came.
    bool GetRefreshGrid(const LevelGrideInfo& g, const CurrentLevelData& c);
    void RefreshGridEvent();
    void RefreshLevelInfo(bool& isOver);
    bool AddFinalWord(std::string_view word, int32_t colorIndex, int32_t combonum, bool isMagic);
    void UseMagicLetterDrop(const LetterInfo& letter);
    void ClearMagicLetterDrop();
    void UseHintWordDrop(std::string_view hintWord);
    static std::pair<float, float> GetLetterPosition(const LetterInfo& letter);
    // The level in progress in its saved JSON form, null before one exists (for `dump`).
    Json CurrentLevelJson() const;

    // The current language's level list and dictionary (empty until InitGameInfo).
    const WordData& GetWordData() const;
    const ExtraWordsInfo& GetExtraInfo() const;

    std::shared_ptr<const WordData> CurrentWordsData;
    std::shared_ptr<const ExtraWordsInfo> CurrentExtraInfo;
    bool isEnterGame = true;
    lp::CountryType country = lp::CountryType::English;
    CurrentLevelData CurrentLevel;
    std::vector<std::string> ExtraWordList;  // upper case, in the order found
    int32_t ExtraFullCount = ExtraFullLevels[0];

private:
    int32_t ReadInt(std::string_view key, int32_t defaultValue) const;
    void WriteInt(std::string_view key, int32_t value);
    void WriteMirrored(std::string_view key, int32_t value);
    void StoreExtraWords();
    bool HasExtraWord(const std::string& upperWord) const;
    bool InDictionary(std::string_view word) const;
    void LoadLanguage(Country& language);
    std::optional<CurrentLevelData> ReadSavedLevel() const;
    void StartLevel(const LevelGrideInfo& level);
    std::optional<LevelGrideInfo> BuildLayout(const std::vector<std::string>& words);
    static void SetPreparedLayout(CurrentLevelData& c, LevelGrideInfo layout);

    DataManagerServices services;
    std::unique_ptr<WordGrid> grid;
    std::shared_ptr<const ExtraWordIndex> extraIndex;
    bool isInert = false;
    bool hasBeenActive = false;
};

}  // namespace lp
