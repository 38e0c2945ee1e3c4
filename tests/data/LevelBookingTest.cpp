// Logical changes of the level life cycle are booked whole: a level end with every result, a
// found word with its record, a bonus word with the meter it fills.
#include "data/StateWorld.h"
#include "reliability/FaultVfs.h"

namespace lp::test {
namespace {

class LevelBooking : public StateWorld {
protected:
    void TearDown() override {
        Stop();  // the store goes before the file layer it writes through
        StateWorld::TearDown();
        vfs.reset();
    }
    reliability::FaultVfs& Faults() {
        if (!vfs) {
            vfs = std::make_unique<reliability::FaultVfs>();
        }
        return *vfs;
    }
    void FindAll() {
        const auto words = data->CurrentLevel.LevelInfo->LevelWords;
        for (std::size_t i = 0; i < words.size(); ++i) {
            data->BookFinalWord(words[i], static_cast<int32_t>(i), static_cast<int32_t>(i), false,
                                false);
        }
    }
    int64_t Stored(const std::string& key, int64_t missing = -1) const {
        return prefs->GetInt(key, missing);
    }

    std::unique_ptr<reliability::FaultVfs> vfs;
};

TEST_F(LevelBooking, ALevelEndBooksEveryResultAndTheLastLevelOnlyOnce) {
    Start();
    data->AddExtraWord("act");
    FindAll();
    const LevelEndBooking first = data->BookLevelEnd();
    EXPECT_EQ(first.LevelNum, 1);
    EXPECT_EQ(first.BrillianceBefore, 0);
    EXPECT_EQ(first.BrillianceAfter, 3);
    EXPECT_TRUE(first.IsSaved);
    EXPECT_FALSE(first.IsOver);
    Restart();
    EXPECT_EQ(data->GetCurrentLevel(), 2);
    EXPECT_EQ(data->CurrentLevel.LevelId, 2);
    EXPECT_EQ(data->GetBrillianceCount(), 3);
    EXPECT_TRUE(data->GetExtraWordList().empty());

    for (int level = 2; level <= 3; ++level) {
        FindAll();
        data->BookLevelEnd();
    }
    EXPECT_EQ(data->GetBrillianceCount(), 9);
    EXPECT_EQ(data->GetFinishedLevel(), 3);
    // The last level stays the level in progress, complete: reopening it books nothing again.
    Restart();
    const LevelEndBooking again = data->BookLevelEnd();
    EXPECT_TRUE(again.WasBooked);
    EXPECT_TRUE(again.IsOver);
    EXPECT_EQ(data->GetBrillianceCount(), 9);
}

TEST_F(LevelBooking, AFoundWordIsSavedWithTheBoostersItEnds) {
    Start();
    data->UseMagicLetterDrop(data->CurrentLevel.LettersInfo.front());
    data->UseHintWordDrop("CAT");
    EXPECT_FALSE(data->BookFinalWord("CAT", 4, 0, true, true));
    Restart();
    EXPECT_EQ(data->CurrentLevel.FinalWords, std::vector<std::string>{"CAT"});
    EXPECT_EQ(data->CurrentLevel.LinkColor, std::vector<int32_t>{4});
    EXPECT_TRUE(data->CurrentLevel.MaigicLetters.empty());
    EXPECT_EQ(data->CurrentLevel.HintWord, std::optional<std::string>(""));
}

TEST_F(LevelBooking, ABonusWordThatFillsTheMeterPaysInTheSameChange) {
    Start();
    const int32_t coins = data->GetCoinCount();
    bool isFinished = false;
    bool isFull = false;
    EXPECT_TRUE(data->BookExtraWord("cat", 25, isFinished, isFull));
    EXPECT_FALSE(isFull);
    EXPECT_TRUE(data->BookExtraWord("act", 25, isFinished, isFull));
    EXPECT_TRUE(data->BookExtraWord("mouse", 25, isFinished, isFull));
    EXPECT_TRUE(isFull);  // the first meter holds three
    EXPECT_EQ(data->GetCoinCount(), coins + 25);
    EXPECT_EQ(data->GetExtraCount(), 0);
    EXPECT_FALSE(data->BookExtraWord("mouse", 25, isFinished, isFull));
    EXPECT_TRUE(isFinished);
}

// A full disk at the level end: play goes on with the booking in memory; a restart before the
// disk has room shows the old level whole, never the next level number with the old record.
TEST_F(LevelBooking, AFullDiskAtTheLevelEndLeavesTheOldLevelWholeOnDisk) {
    reliability::FaultVfs& vfs = Faults();
    Start();
    FindAll();
    vfs.FailWritesAfter(0);
    const LevelEndBooking booking = data->BookLevelEnd();
    EXPECT_FALSE(booking.IsSaved);
    EXPECT_TRUE(prefs->HasUnsavedChanges());
    EXPECT_EQ(data->GetCurrentLevel(), 2);  // in memory
    EXPECT_EQ(data->GetBrillianceCount(), 3);
    Restart();  // the closing store could not write either
    vfs.DiskFreed();
    EXPECT_EQ(data->GetCurrentLevel(), 1);
    EXPECT_EQ(data->CurrentLevel.LevelId, 1);
    EXPECT_EQ(data->CurrentLevel.FinalWords.size(), 3u);
    EXPECT_EQ(data->GetBrillianceCount(), 0);
    EXPECT_EQ(data->GetFinishedLevel(), 0);
    // The level end runs again on the reopened board and is booked once.
    EXPECT_TRUE(data->BookLevelEnd().IsSaved);
    Restart();
    EXPECT_EQ(data->GetCurrentLevel(), 2);
    EXPECT_EQ(data->GetBrillianceCount(), 3);
}

TEST_F(LevelBooking, ChangesKeptThroughAFullDiskReachItWhenThereIsRoom) {
    reliability::FaultVfs& vfs = Faults();
    Start();
    vfs.FailWritesAfter(0);
    FindAll();
    data->BookLevelEnd();
    vfs.DiskFreed();
    EXPECT_TRUE(prefs->RetryUnsaved());
    Restart();
    EXPECT_EQ(data->GetCurrentLevel(), 2);
    EXPECT_EQ(data->CurrentLevel.LevelId, 2);
    EXPECT_EQ(data->GetBrillianceCount(), 3);
}

}  // namespace
}  // namespace lp::test
