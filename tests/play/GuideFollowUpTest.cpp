// The level screen's side of the tutorial after a found word: level 1 goes on to its next step,
// level 4 lets go, and a step never points at a word that is found already.
#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "play/PlayWorld.h"

namespace lp::test {
namespace {

class GuideFollowUp : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        // Level numbers up to 5 stay inside the list (a number past it is put back at load).
        Stop();
        UseLevelCount(5, {"CAT", "DOG", "PIG"});
        Start();
        sceneServices.Prefs = prefs.get();
    }
    // Opens `level` with `found` (its words by index) already found, recording the steps shown.
    void Open(int32_t level, const std::vector<size_t>& found) {
        while (data->GetCurrentLevel() < level) {
            data->AddLevelNumber();
        }
        data->InitGameInfo();
        CurrentLevelData& record = data->GetCurrentLevelData();
        record.FinalWords.clear();
        for (size_t index : found) {
            record.FinalWords.push_back(record.LevelInfo->LevelWords[index]);
        }
        OpenScreen();
        steps.clear();
        game->ShowGuideStep = [this](std::string_view step, const WordInfo* word) {
            steps.emplace_back(std::string(step) + (word && word->Word ? ":" + *word->Word : ""));
        };
    }
    void Find(size_t index) {
        CurrentLevelData& record = data->GetCurrentLevelData();
        record.FinalWords.push_back(record.LevelInfo->LevelWords[index]);
    }
    std::vector<std::string> steps;
};

TEST_F(GuideFollowUp, LevelOneMovesFromWordToWordToTheClosingMessage) {
    Open(1, {});
    game->BottomPartAnimation();
    Seconds(0.3f);
    Find(0);
    game->GuideFollowUp();
    Find(1);
    game->GuideFollowUp();
    EXPECT_EQ(steps, (std::vector<std::string>{"L1W1:CAT", "L1W2:DOG", "L1W3"}));
    EXPECT_TRUE(game->isGuide);
    Find(2);
    game->GuideFollowUp();  // the last word: the level ends, no step follows
    EXPECT_EQ(steps.size(), 3u);
}

TEST_F(GuideFollowUp, LevelFourLetsGoAfterItsWordAndOtherLevelsAreLeftAlone) {
    for (int32_t level : {2, 3, 4}) {
        Open(level, {});
        game->isGuide = true;
        Find(0);
        game->GuideFollowUp();
        EXPECT_EQ(game->isGuide, level != 4) << level;
        EXPECT_TRUE(steps.empty());
    }
}

TEST_F(GuideFollowUp, AStepPointsAtAnUnfoundWordWhenItsOwnIsFound) {
    // Word 1 was found out of turn (the bonus-word step let go of word 0's step): reopened, the
    // second step points at word 0, which can still be traced.
    Open(1, {1});
    game->BottomPartAnimation();
    Seconds(0.3f);
    EXPECT_EQ(steps, std::vector<std::string>{"L1W2:CAT"});
    EXPECT_TRUE(game->isGuide);
}

}  // namespace
}  // namespace lp::test
