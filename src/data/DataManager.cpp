/*
 * Keeps the player's numbers, flags and found bonus words in the preference store. The getters
 * read the store at the time of the call instead of caching, so a change is a read, a saturating
 * add or a check, and a write. ExtraWordList and ExtraFullCount are the exceptions: they are
 * copies in memory that LoadExtra fills for the current language. Level, brilliance and extra-word
 * keys start with the language's name and so follow `country`, while coins, boosters and flags are
 * shared by all languages. Level advances, coins, booster counts and the rated flag also go to the
 * cloud mirror.
 */
#include "data/DataManager.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "data/CloudMirror.h"
#include "data/LanguageManager.h"
#include "platform/AnalyticsDispatch.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace lp {

namespace {

// Per-language key suffixes.
constexpr std::string_view LevelNumKey = "currentgamelevelnum";
constexpr std::string_view ExtraWordsKey = "ExtraWords";
constexpr std::string_view ExtraCountKey = "extracount";
constexpr std::string_view ExtraLevelKey = "extralevel";
constexpr std::string_view ExtraFullCountKey = "extrafullcount";
constexpr std::string_view BrillianceKey = "brilliancecount";

// Shared keys.
constexpr std::string_view CoinKey = "gamecoinnum";
constexpr std::string_view ExtraGuideKey = "gameextraisguide";
constexpr std::string_view RatedKey = "currentisratedgame";
constexpr std::string_view ShowRewardKey = "gameisshowreward";

constexpr int32_t DefaultCoins = 200;
constexpr int32_t DefaultDrops = 1;
constexpr int32_t DefaultExtraFullCount = 20;

struct DropKeys {
    std::string_view Count;
    std::string_view Guide;
};

// Coin yields nothing because its balance has a key of its own, so callers must handle coins
// before or after this lookup. The spellings are the names under which saved games hold their
// counts: changing one would make the stored count unreachable.
std::optional<DropKeys> KeysOf(DropKind kind) {
    switch (kind) {
        case DropKind::Refresh:
            return DropKeys{"gamedaropshufflenum", "gamedaropshuffleguide"};
        case DropKind::Magic:
            return DropKeys{"gamedaropglassnum", "gamedaropglassguide"};
        case DropKind::Brush:
            return DropKeys{"gamedarophintnum", "gamedarophintguide"};
        case DropKind::Coin:
            break;
    }
    return std::nullopt;
}

}  // namespace

DataManager* DataManager::instance = nullptr;

std::string LocalDateText(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets below: a tm_mon of 2 prints as
    // 03.
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

DataManager::DataManager(DataManagerServices services) : services(std::move(services)) {
    if (instance) {
        isInert = true;
        LogWarning("A second game state store was made; it stays inert");
        return;
    }
    instance = this;
}

DataManager::~DataManager() {
    // An inert second store must not clear the pointer to the live one when it is destroyed.
    if (instance == this) {
        instance = nullptr;
    }
}

void DataManager::OnFirstActive() {
    if (isInert || hasBeenActive) {
        return;
    }
    // Raised before the start-up work, so a nested activation during InitGameInfo or StartServices
    // returns at once.
    hasBeenActive = true;
    InitGameInfo();
    if (services.StartServices) {
        services.StartServices(GetCurrentLevel() <= 15);
    }
}

std::string DataManager::LanguageKey(std::string_view suffix) const {
    std::string key(CountryTypeName(country));
    key += suffix;
    return key;
}

int32_t DataManager::ReadInt(std::string_view key, int32_t defaultValue) const {
    const int64_t value = services.Prefs.GetInt(key, defaultValue);
    // The store holds 64-bit numbers. Clamping makes a stored 5000000000 read as 2147483647, where
    // a bare cast would give 705032704.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void DataManager::WriteInt(std::string_view key, int32_t value) {
    services.Prefs.SetInt(key, value);
}

int32_t DataManager::Plus(int32_t value, int32_t add) {
    // Saturates instead of wrapping: a stored counter at the integer limit stays there.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + add,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The local store is written first, then the same key and value go to the mirror. Values that only
// this device needs to keep use WriteInt.
void DataManager::WriteMirrored(std::string_view key, int32_t value) {
    WriteInt(key, value);
    services.Cloud.SavePlayerData(key, value);
}

// Level number and brilliance.

int32_t DataManager::GetCurrentLevel() const {
    return ReadInt(LanguageKey(LevelNumKey), 1);
}

void DataManager::AddLevelNumber() {
    WriteMirrored(LanguageKey(LevelNumKey), Plus(GetCurrentLevel(), 1));
}

void DataManager::KeepLevelNumberInList(int32_t levelCount) {
    const int32_t stored = GetCurrentLevel();
    // std::clamp needs its low bound not above its high one, so an empty list counts as one level.
    // With 100 levels, a stored 120 becomes 100 and a stored 0 becomes 1.
    const int32_t inList = std::clamp(stored, 1, std::max(levelCount, 1));
    if (inList != stored) {
        LogWarning("The stored level number " + std::to_string(stored) + " of " +
                   std::string(CountryTypeName(country)) + " is outside its " +
                   std::to_string(levelCount) + " levels; it is now " + std::to_string(inList));
        WriteInt(LanguageKey(LevelNumKey), inList);
    }
}

int32_t DataManager::GetBrillianceCount() const {
    return ReadInt(LanguageKey(BrillianceKey), 0);
}

void DataManager::AddBrillianceCount(int32_t add) {
    WriteInt(LanguageKey(BrillianceKey), Plus(GetBrillianceCount(), add));
}

// Coins and boosters.

int32_t DataManager::GetCoinCount() const {
    return ReadInt(CoinKey, DefaultCoins);
}

void DataManager::AddCoinCount(int32_t add) {
    WriteMirrored(CoinKey, Plus(GetCoinCount(), add));
}

bool DataManager::MinusCoinCount(int32_t minus) {
    const int32_t balance = GetCoinCount();
    // All or nothing: a balance of 80 cannot pay 100 and stays 80, while a balance of exactly 100
    // pays and leaves 0.
    if (balance < minus) {
        return false;
    }
    WriteMirrored(CoinKey, balance - minus);
    return true;
}

int32_t DataManager::GetDropPrice(DropKind kind) {
    switch (kind) {
        case DropKind::Refresh:
            return 50;
        case DropKind::Brush:
            return 200;
        default:
            return 100;
    }
}

int32_t DataManager::GetDropCount(DropKind kind) const {
    if (kind == DropKind::Coin) {
        // The coin balance, with its own default: a fresh installation holds 200 coins.
        return GetCoinCount();
    }
    // A kind without keys answers a fixed 1 and reads nothing from the store.
    const auto keys = KeysOf(kind);
    return keys ? ReadInt(keys->Count, DefaultDrops) : 1;
}

void DataManager::AddDropCount(DropKind kind, int32_t add) {
    // Kinds without keys are ignored, Coin among them: coins are added with AddCoinCount.
    if (const auto keys = KeysOf(kind)) {
        WriteMirrored(keys->Count, Plus(GetDropCount(kind), add));
    }
}

// Owned boosters are used first and coins are the fallback. With no Brush left and 230 coins, one
// use costs 200, leaves 30 and returns true; with 150 coins it returns false and nothing is
// written.
bool DataManager::MinusDropCount(DropKind kind, int32_t minus) {
    const auto keys = KeysOf(kind);
    if (!keys) {
        return kind == DropKind::Coin && MinusCoinCount(minus);
    }
    const int32_t count = GetDropCount(kind);
    if (count >= minus) {
        WriteMirrored(keys->Count, count - minus);
        return true;
    }
    const int32_t price = GetDropPrice(kind);
    if (!MinusCoinCount(price)) {
        return false;
    }
    // Reached only once the coins are paid, so "remain" reports the balance after the price was
    // taken.
    AnalyticsFields fields;
    fields.Set("assetId", int64_t{static_cast<int32_t>(DropKind::Coin)});
    fields.Set("amount", int64_t{price});
    fields.Set("remain", int64_t{GetCoinCount()});
    fields.Set("reason", "use:prop:" + std::string(DropKindName(kind)));
    services.Analytics.LogEvent(
        "asset:cost:" + std::to_string(static_cast<int32_t>(DropKind::Coin)), std::move(fields));
    return true;
}

bool DataManager::GetDropIsGuide(DropKind kind) {
    const auto keys = KeysOf(kind);
    if (!keys) {
        return false;
    }
    // The flag is read before it is set, so the first call answers true and later ones false.
    // Asking uses the answer up.
    const bool first = ReadInt(keys->Guide, 0) == 0;
    WriteInt(keys->Guide, 1);
    return first;
}

// Extra words.

void DataManager::LoadExtra() {
    ExtraWordList.clear();
    const std::string text = services.Prefs.GetString(LanguageKey(ExtraWordsKey));
    // The loop runs while start <= size, and the last step moves start past the end to stop it.
    // "CAT;DOG;" gives starts 0, 4 and 8; the empty piece at 8 is skipped. A last word without a
    // ';' is still kept.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            ExtraWordList.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    // The meter's target is stored per language too, so it has to be reloaded together with the
    // words.
    InitEdxtraFullCount();
}

bool DataManager::HasExtraWord(const std::string& upperWord) const {
    return std::find(ExtraWordList.begin(), ExtraWordList.end(), upperWord) != ExtraWordList.end();
}

bool DataManager::InDictionary(std::string_view word) const {
    // Without a loaded index no word is accepted. The word is upper-cased with the index's own
    // locale because case rules differ by language: in Turkish, "i" does not become "I".
    return extraIndex && extraIndex->ContainsUpper(ToUpper(ToUtf16(word), extraIndex->Locale()));
}

bool DataManager::IsExtraWord(std::string_view word, bool& isFinished) {
    // Cleared first so that the two false results can be told apart: still false means the word is
    // not in the dictionary, true means it was found before.
    isFinished = false;
    if (!InDictionary(word)) {
        return false;
    }
    // The found list is searched with the same ToUpperUtf8 form that AddExtraWord stores. If the
    // two forms differed, a repeated word would count as new.
    if (HasExtraWord(ToUpperUtf8(word))) {
        isFinished = true;
        return false;
    }
    AddExtraWord(word);
    AddExtraCount();
    return true;
}

// Rewrites the whole list, ending each word with the ';' that LoadExtra splits on, so a word must
// not contain that character.
void DataManager::StoreExtraWords() {
    std::string text;
    for (const std::string& word : ExtraWordList) {
        text += word;
        text += ';';
    }
    services.Prefs.SetString(LanguageKey(ExtraWordsKey), text);
    services.Prefs.Flush();
}

// Repeats are dropped, and the count is left alone: IsExtraWord pairs this call with
// AddExtraCount.
void DataManager::AddExtraWord(std::string_view word) {
    std::string upper = ToUpperUtf8(word);
    if (HasExtraWord(upper)) {
        return;
    }
    ExtraWordList.push_back(std::move(upper));
    StoreExtraWords();
}

// Forgets the words but not the meter, whose count is emptied separately by ClearExtraCount.
void DataManager::ClearExtraWord() {
    ExtraWordList.clear();
    StoreExtraWords();
}

int32_t DataManager::GetExtraCount() const {
    return ReadInt(LanguageKey(ExtraCountKey), 0);
}

void DataManager::AddExtraCount() {
    WriteInt(LanguageKey(ExtraCountKey), Plus(GetExtraCount(), 1));
}

void DataManager::ClearExtraCount() {
    WriteInt(LanguageKey(ExtraCountKey), 0);
    // Emptying the meter also advances its target, so this must run once per filled meter; a
    // second call would skip a step.
    RefreshEdxtraFullCount();
}

// Restores the target without advancing it. Steps 0 to 5 come from the table (step 0 needs 3
// words, step 5 needs 20); later steps use the number that RefreshEdxtraFullCount stored, or 20
// when there is none.
void DataManager::InitEdxtraFullCount() {
    const int32_t level = ReadInt(LanguageKey(ExtraLevelKey), 0);
    if (level >= 0 && level < static_cast<int32_t>(ExtraFullLevels.size())) {
        ExtraFullCount = ExtraFullLevels[static_cast<std::size_t>(level)];
    } else {
        ExtraFullCount = ReadInt(LanguageKey(ExtraFullCountKey), DefaultExtraFullCount);
    }
}

void DataManager::RefreshEdxtraFullCount() {
    // Moves one step on: from step 0 to 1 the target goes from 3 to 4, and from step 5 to 6 the
    // table ends and a random target takes over.
    const int32_t level = Plus(ReadInt(LanguageKey(ExtraLevelKey), 0), 1);
    WriteInt(LanguageKey(ExtraLevelKey), level);
    if (level >= 0 && level < static_cast<int32_t>(ExtraFullLevels.size())) {
        ExtraFullCount = ExtraFullLevels[static_cast<std::size_t>(level)];
    } else {
        ExtraFullCount = services.Random.Range(15, 21);
        // A random target cannot be worked out again from the step, so it is stored for
        // InitEdxtraFullCount to find after a restart.
        WriteInt(LanguageKey(ExtraFullCountKey), ExtraFullCount);
    }
}

bool DataManager::GetExtraIsGuide() {
    const bool first = ReadInt(ExtraGuideKey, 0) == 0;
    WriteInt(ExtraGuideKey, 1);
    return first;
}

// Flags.

bool DataManager::IsRateGameDue(int32_t level) const {
    return ReadInt(RatedKey, 0) == 0 &&
           ReadInt("level" + std::to_string(level) + "israted", 0) == 0;
}

// Marks the level as considered even when the game is already rated, so a second call for the same
// level answers false. The key has no language in it: level 10 uses "level10israted" in all of
// them.
bool DataManager::GetIsRateGame(int32_t level) {
    const bool rated = ReadInt(RatedKey, 0) != 0;
    const std::string levelKey = "level" + std::to_string(level) + "israted";
    const bool considered = ReadInt(levelKey, 0) != 0;
    WriteInt(levelKey, 1);
    return !rated && !considered;
}

void DataManager::SetRatedGame() {
    WriteMirrored(RatedKey, 1);
}

// Answers the opposite way round from GetDropIsGuide: the first call returns false, later ones
// true. Use HasShownReward to look without setting the flag.
bool DataManager::GetGameIsShowReward() {
    const bool shownBefore = ReadInt(ShowRewardKey, 0) == 1;
    WriteInt(ShowRewardKey, 1);
    return shownBefore;
}

bool DataManager::HasShownReward() const {
    return ReadInt(ShowRewardKey, 0) == 1;
}

// The date is part of the key, so a new local day reads an unset key and counts as not rewarded,
// with no reset needed.
std::string DataManager::TodayRewardKey() const {
    const auto now = services.Now ? services.Now() : std::chrono::system_clock::now();
    return "today" + LocalDateText(now) + "isreward";
}

bool DataManager::GetTodayIsRewarded() const {
    return ReadInt(TodayRewardKey(), 0) == 1;
}

void DataManager::SetTodayRewarded() {
    WriteInt(TodayRewardKey(), 1);
}

double DataManager::GetEffectScaleValue() const {
    const DisplaySize size = services.Device.ScreenSize();
    // Guards the division below against a screen size that is not known or not positive.
    if (size.Width <= 0 || size.Height <= 0) {
        return 1.0;
    }
    // Starting with 1.775 keeps the whole product in floating point; width / height alone would be
    // an integer division. A 1080 x 2400 screen gives 1917 / 2400, about 0.8, while a 1536 x 2048
    // one gives 1.33 and is capped at 1.
    return std::min(1.0, 1.775 * size.Width / size.Height);
}

}  // namespace lp
