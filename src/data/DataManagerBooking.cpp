// Logical changes that touch several stored values, each booked in one store transaction.
#include "data/DataManager.h"
#include "platform/PreferenceStore.h"

namespace lp {

namespace {

// Per-language: the number of the last level whose end was booked.
constexpr std::string_view FinishedLevelKey = "finishedlevelnum";

}  // namespace

// Books a found word as one saved change. AddFinalWord updates the word, colour and combo in
// memory, the two flags drop a spent magic letter set or hint, and one SetCurrentWordData then
// writes the whole level.
bool DataManager::BookFinalWord(std::string_view word, int32_t colorIndex, int32_t combonum,
                                bool endsMagic, bool endsHint) {
    PreferenceStore::Transaction transaction(services.Prefs);
    // The false keeps AddFinalWord from saving, so no record is written that holds the new word
    // beside a spent hint.
    const bool isComplete = AddFinalWord(word, colorIndex, combonum, false);
    if (endsMagic) {
        CurrentLevel.MaigicLetters.clear();
    }
    if (endsHint) {
        CurrentLevel.HintWord = std::string();
    }
    SetCurrentWordData();
    transaction.Commit();
    return isComplete;
}

bool DataManager::BookExtraWord(std::string_view word, int32_t fullCoins, bool& isFinished,
                                bool& isFull) {
    isFull = false;
    PreferenceStore::Transaction transaction(services.Prefs);
    // A refused word leaves before Commit, with isFull already false for the caller.
    if (!IsExtraWord(word, isFinished)) {
        return false;
    }
    // The full count is cleared in the same transaction that pays the coins, so one full count is
    // paid once.
    if (GetExtraCount() >= ExtraFullCount) {
        isFull = true;
        ClearExtraCount();
        AddCoinCount(fullCoins);
    }
    transaction.Commit();
    return true;
}

void DataManager::SetCombomNum(int32_t combonum) {
    if (CurrentLevel.CombomNum == combonum || !CurrentLevel.LevelInfo) {
        return;
    }
    CurrentLevel.CombomNum = combonum;
    SetCurrentWordData();
}

// Gives 0 when nothing is stored, which is below level 1, so a first level counts as not yet
// booked.
int32_t DataManager::GetFinishedLevel() const {
    return ReadInt(LanguageKey(FinishedLevelKey), 0);
}

// The player must be on the last level, and its end must be booked or its words all found. With 50
// levels, level 50 and 49 booked, only a complete record of level 50 gives true.
bool DataManager::IsLanguageFinished() const {
    const auto count = static_cast<int32_t>(GetWordData().Count());
    if (count == 0 || GetCurrentLevel() < count) {
        return false;
    }
    const bool recordComplete =
        CurrentLevel.LevelInfo && CurrentLevel.LevelId == count &&
        CurrentLevel.FinalWords.size() >= CurrentLevel.LevelInfo->LevelWords.size();
    return GetFinishedLevel() >= count || recordComplete;
}

// Rewards the level's end and moves on in one transaction. On the last level the number does not
// advance, so a second call finds it already booked (50 >= 50) and adds no reward.
LevelEndBooking DataManager::BookLevelEnd() {
    PreferenceStore::Transaction transaction(services.Prefs);
    LevelEndBooking booking;
    booking.LevelNum = GetCurrentLevel();
    booking.BrillianceBefore = GetBrillianceCount();
    booking.WasBooked = GetFinishedLevel() >= booking.LevelNum;
    if (!booking.WasBooked) {
        ClearExtraWord();
        // The award counts the words of the level just played, so it must come before
        // RefreshLevelInfo replaces CurrentLevel.
        AddBrillianceCount(static_cast<int32_t>(CurrentLevel.WordsInfo.size()));
        if (booking.LevelNum % GiftLevels == 0) {
            booking.HasGift = true;
            AddCoinCount(GiftCoins);
        }
        WriteInt(LanguageKey(FinishedLevelKey), booking.LevelNum);
    }
    booking.BrillianceAfter = GetBrillianceCount();
    booking.CoinsAfter = GetCoinCount();
    RefreshLevelInfo(booking.IsOver);
    booking.IsSaved = transaction.Commit();
    return booking;
}

}  // namespace lp
