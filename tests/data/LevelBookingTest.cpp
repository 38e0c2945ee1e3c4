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
    // Level 1 with its three words found and its end not booked; its end, run again, is booked.
    void ExpectFirstLevelUnbookedThenBooked() {
        EXPECT_EQ(data->GetCurrentLevel(), 1);
        EXPECT_EQ(data->CurrentLevel.LevelId, 1);
        EXPECT_EQ(data->CurrentLevel.FinalWords.size(), 3u);
        EXPECT_EQ(data->GetBrillianceCount(), 0);
        EXPECT_EQ(data->GetFinishedLevel(), 0);
        EXPECT_TRUE(data->BookLevelEnd().IsSaved);
        Restart();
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
    // The level end runs again on the reopened board and is booked once.
    ExpectFirstLevelUnbookedThenBooked();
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

// A full disk or a failing sync at any step of a level end: after a relaunch the books show the
// old level whole (its words found, nothing paid) or the next one whole, never a mix, and a level
// end that runs again is booked once.
TEST_F(LevelBooking, AFaultAtAnyStepOfALevelEndLeavesOneWholeLevelAfterARelaunch) {
    using reliability::FaultVfs;
    struct Kind {
        const char* Name;
        int (FaultVfs::*Count)() const;
        void (FaultVfs::*FailAfter)(int);
    };
    const Kind kinds[] = {{"write", &FaultVfs::Writes, &FaultVfs::FailWritesAfter},
                          {"sync", &FaultVfs::Syncs, &FaultVfs::FailSyncsAfter}};
    FaultVfs& vfs = Faults();
    auto afresh = [this] {
        Stop();
        std::filesystem::remove_all(dataDir);
    };
    for (const Kind& kind : kinds) {
        Start();
        FindAll();
        const int start = (vfs.*kind.Count)();
        ASSERT_TRUE(data->BookLevelEnd().IsSaved);
        const int steps = (vfs.*kind.Count)() - start;
        afresh();
        ASSERT_GT(steps, 0) << kind.Name;
        for (int failing = 0; failing < steps; ++failing) {
            SCOPED_TRACE(std::string(kind.Name) + " " + std::to_string(failing));
            Start();
            FindAll();
            (vfs.*kind.FailAfter)(failing);
            EXPECT_FALSE(data->BookLevelEnd().IsSaved);
            EXPECT_EQ(data->GetCurrentLevel(), 2);  // play goes on in memory
            Stop();
            vfs.DiskFreed();
            Start();
            if (data->GetCurrentLevel() == 1) {
                ExpectFirstLevelUnbookedThenBooked();
            }
            EXPECT_EQ(data->GetCurrentLevel(), 2);
            EXPECT_EQ(data->CurrentLevel.LevelId, 2);
            EXPECT_TRUE(data->CurrentLevel.FinalWords.empty());
            EXPECT_EQ(data->GetBrillianceCount(), 3);
            EXPECT_EQ(data->GetFinishedLevel(), 1);
            afresh();
        }
    }
}

}  // namespace
}  // namespace lp::test
