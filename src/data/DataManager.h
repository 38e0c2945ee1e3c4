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
    // The grid builder (the program passes the grid folder's one); empty: no fresh layouts, the
    // authored layout stands in.
    LayoutBuilder BuildLayout = {};
    // Empty: the system clock.
    WallTimeSource Now = {};
    // Called after the first InitGameInfo of OnFirstActive with "level number <= 15".
    std::function<void(bool isEarlyPlayer)> StartServices = {};
};

// What one level end booked, for the level-end view to show.
struct LevelEndBooking {
    int32_t LevelNum = 0;  // the level just finished
    int32_t BrillianceBefore = 0;
    int32_t BrillianceAfter = 0;
    bool IsOver = false;     // the language has no level after it
    bool HasGift = false;    // a fifth level: its gift was paid with the booking
    int32_t CoinsAfter = 0;  // the balance once booked (the gift included)
    bool WasBooked = false;  // its results were booked before (only the advance ran)
    bool IsSaved = true;     // false: the disk refused it; kept in memory and retried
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
    // Every fifth level pays a gift of coins with its results.
    static constexpr int32_t GiftLevels = 5;
    static constexpr int32_t GiftCoins = 50;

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
    // One use of a booster: pays for it (MinusDropCount(kind, 1)) and, once paid, runs `change`
    // (what the booster writes into the level in progress), all in one store transaction. False
    // when the player cannot pay: nothing is written and `change` does not run.
    bool UseDrop(DropKind kind, const std::function<void()>& change);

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
    // What GetIsRateGame would answer, without storing anything.
    bool IsRateGameDue(int32_t level) const;
    bool GetIsRateGame(int32_t level);
    void SetRatedGame();
    bool GetGameIsShowReward();
    // Whether the daily reward panel was ever shown, without spending the flag.
    bool HasShownReward() const;
    bool GetTodayIsRewarded() const;
    void SetTodayRewarded();
    std::string TodayRewardKey() const;
    // A daily gift, one store transaction: today marked rewarded (with markToday) and the goods
    // granted. False for a kind that is neither a booster nor coins: nothing is granted (today
    // is still marked).
    bool GrantDailyGoods(const GoodsInfo& goods, bool markToday);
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

    // Whole logical changes, each one store transaction: after a kill or a failed write the
    // store holds all of it or none of it.
    //
    // A word found by tracing: recorded with its colour and the combo count, the Magic letters
    // forgotten when it was the Magic word, the Brush hint when it was the hinted word, and the
    // level saved. Returns whether the level is now complete.
    bool BookFinalWord(std::string_view word, int32_t colorIndex, int32_t combonum, bool endsMagic,
                       bool endsHint);
    // A traced word that is not one of the level's: judged as IsExtraWord; a new bonus word that
    // fills the meter also empties it and pays `fullCoins` (isFull), in the same change.
    bool BookExtraWord(std::string_view word, int32_t fullCoins, bool& isFinished, bool& isFull);
    // The combo count of the level in progress, saved when it changes (a broken combo stays
    // broken when the level is reopened).
    void SetCombomNum(int32_t combonum);
    // The level end: the extra words forgotten, the brilliance raised by the level's placed
    // words, the fifth-level gift paid, the level marked as booked and the next level started
    // (or isOver). A level whose results were booked before is only advanced, so a restart
    // never books it twice.
    LevelEndBooking BookLevelEnd();
    // The number of the last level whose end was booked (0 when none).
    int32_t GetFinishedLevel() const;
    // Whether the language's last level is the level in progress and it is complete.
    bool IsLanguageFinished() const;

    // The level in progress in its saved JSON form, null before one exists (for `dump`).
    Json CurrentLevelJson() const;

    // The current language's level list and dictionary (empty until InitGameInfo).
    const LevelList& GetWordData() const;
    const ExtraWordsInfo& GetExtraInfo() const;

    std::shared_ptr<const LevelList> CurrentWordsData;
    std::shared_ptr<const ExtraWordsInfo> CurrentExtraInfo;
    bool isEnterGame = true;
    // A start screen's entrance has ended, or a level screen's bottom bar has slid in, since the
    // program started: from then on the start screen may offer the daily reward.
    bool hasEnteredScreen = false;
    lp::CountryType country = lp::CountryType::English;
    CurrentLevelData CurrentLevel;
    std::vector<std::string> ExtraWordList;  // upper case, in the order found
    int32_t ExtraFullCount = ExtraFullLevels[0];

private:
    int32_t ReadInt(std::string_view key, int32_t defaultValue) const;
    static int32_t Plus(int32_t value, int32_t add);
    void KeepLevelNumberInList(int32_t levelCount);
    static bool KeepOwnProgress(CurrentLevelData& level);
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
    std::shared_ptr<const ExtraWordIndex> extraIndex;
    bool isInert = false;
    bool hasBeenActive = false;
};

}  // namespace lp
