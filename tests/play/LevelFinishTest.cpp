#include <gtest/gtest.h>

#include <functional>

#include "platform/CanvasBounds.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Slider.h"
#include "play/LevelEndWorld.h"

namespace lp::test {
namespace {

using LevelFinishTest = LevelEndWorld;

// Long enough for the collapse, the brilliance, the meter and the Next button (or the gift box).
constexpr float ViewSeconds = 8.0f;

TEST_F(LevelFinishTest, BooksTheLevelInOrderAndFillsTheMeterInTenths) {
    OpenLevel(7);
    data->AddExtraWord("ACT");
    const int32_t brilliance = data->GetBrillianceCount();
    const int32_t coins = data->GetCoinCount();
    LevelFinish& finish = Finish();
    finish.FinishGameEvent();

    // Booked at once: extra words forgotten, brilliance grown by the level's three words, the
    // next level's record built and saved; the view still shows the old total.
    EXPECT_TRUE(data->GetExtraWordList().empty());
    EXPECT_EQ(data->GetBrillianceCount(), brilliance + 3);
    EXPECT_EQ(data->GetCurrentLevel(), 8);
    EXPECT_EQ(data->GetCurrentLevelData().LevelId, 8);
    EXPECT_EQ(prefs->GetInt("Englishcurrentgamelevelnum", 0), 8);
    EXPECT_FALSE(game->levelisOver);
    EXPECT_EQ(game->levelnum, 7);
    EXPECT_EQ(finish.WordText->Text(), BrillianceText(brilliance, "English Game_BRILLIANCE"));
    EXPECT_EQ(finish.SliderText->Text(), "1/5");
    EXPECT_EQ(finish.NextText->Text(), "English Game_Level 8");
    EXPECT_FALSE(game->cilcknext);
    ASSERT_EQ(Count("settlement:open"), 1);
    EXPECT_EQ(IntField(*LastEvent("settlement:open"), "levelId"), 8);

    Run(ViewSeconds);
    EXPECT_EQ(finish.MeterTenths(), 20);  // exactly two levels, never a tenth past
    EXPECT_FLOAT_EQ(finish.GiftSlider->Value(), 2.0f);
    EXPECT_EQ(finish.SliderText->Text(), "2/5");
    EXPECT_EQ(finish.WordText->Text(), BrillianceText(brilliance + 3, "English Game_BRILLIANCE"));
    EXPECT_TRUE(finish.NextButton->GetNode().ActiveInHierarchy());
    EXPECT_TRUE(game->cilcknext);
    EXPECT_EQ(data->GetCoinCount(), coins);  // an ordinary level pays nothing
    EXPECT_FALSE(game->GiftPanel->ActiveSelf());
}

TEST_F(LevelFinishTest, TheReturnButtonSlidesWhollyOffTheCanvas) {
    OpenLevel(7);
    Node& back = *game->ReturnButton.Get();
    Run(1.0f);  // the entry has slid it in
    Finish().FinishGameEvent();
    Run(1.0f);
    // Nothing of the button or its arrow is left in the corner.
    std::function<void(const Node&)> offCanvas = [&offCanvas](const Node& node) {
        const Rect bounds = CanvasBounds(node, node.LocalRect());
        EXPECT_LE(bounds.x + bounds.w, 0.0f) << node.Name();
        for (size_t i = 0; i < node.ChildCount(); ++i) {
            offCanvas(node.Child(i));
        }
    };
    offCanvas(back);
    EXPECT_FLOAT_EQ(back.scale.x, 1.0f);
}

TEST_F(LevelFinishTest, NextLeavesOnceForTheNextLevel) {
    OpenLevel(7);
    LevelFinish& finish = Finish();
    finish.FinishGameEvent();
    finish.OnNextButtonClick();  // before the button has appeared: ignored
    EXPECT_EQ(Count("settlement:click:next"), 0);
    Run(ViewSeconds);
    finish.OnNextButtonClick();
    finish.OnNextButtonClick();
    Run(2.0f);
    finish.OnNextButtonClick();
    EXPECT_EQ(Count("settlement:click:next"), 1);
    EXPECT_EQ(loads, std::vector<std::string>{"GameScene"});
    // Below level 16 the interstitial rules show none.
    EXPECT_FALSE(AdsLogHas("interstitial show"));
}

TEST_F(LevelFinishTest, AReportedEndIsBookedOnce) {
    OpenLevel(3);
    LevelFinish& finish = Finish();
    const int32_t brilliance = data->GetBrillianceCount();
    finish.FinishGameEvent();
    finish.FinishGameEvent();
    EXPECT_EQ(data->GetCurrentLevel(), 4);
    EXPECT_EQ(data->GetBrillianceCount(), brilliance + 3);
    EXPECT_EQ(Count("settlement:open"), 1);
}

TEST_F(LevelFinishTest, FifthLevelGiftPaysFiftyAndTheVideoDoublesIt) {
    OpenLevel(5);
    const int32_t coins = data->GetCoinCount();
    LevelFinish& finish = Finish();
    finish.FinishGameEvent();
    // Booked with the level's results: a game closed before the panel opens keeps it.
    EXPECT_EQ(data->GetCoinCount(), coins + 50);
    EXPECT_EQ(finish.SliderText->Text(), "4/5");
    Run(ViewSeconds);
    EXPECT_EQ(finish.SliderText->Text(), "5/5");
    EXPECT_EQ(finish.MeterTenths(), 50);
    ASSERT_TRUE(game->GiftPanel->ActiveSelf());
    EXPECT_EQ(data->GetCoinCount(), coins + 50);
    EXPECT_EQ(finish.GiftGoldText->Text(), std::to_string(coins + 50));
    EXPECT_EQ(finish.CoinText->Text(), "x50");
    EXPECT_EQ(finish.GNextText->Text(), "English Game_Level 6");
    EXPECT_FALSE(finish.NextButton->GetNode().ActiveSelf());
    EXPECT_TRUE(finish.VideoPart->ActiveSelf());
    EXPECT_TRUE(game->cilcknext);

    finish.OnGiftVideoButtonClick();
    Run(0.2f);
    EXPECT_TRUE(AdsLogHas("rewarded show levelbox"));
    EXPECT_EQ(data->GetCoinCount(), coins + 50);  // nothing until the video is watched
    ASSERT_TRUE(ads->FinishShowing());
    Run(0.2f);
    EXPECT_EQ(data->GetCoinCount(), coins + 100);
    EXPECT_EQ(finish.CoinText->Text(), "x100");
    EXPECT_TRUE(finish.NextPart->ActiveSelf());
    EXPECT_FALSE(finish.VideoPart->ActiveSelf());

    finish.OnGiftNextButtonClick();
    finish.OnGiftNoVideoButtonClick();
    Run(2.0f);
    EXPECT_EQ(Count("settlement:click:giftNext"), 1);
    EXPECT_EQ(Count("settlement:click:next"), 0);
    EXPECT_EQ(loads, std::vector<std::string>{"GameScene"});
    EXPECT_EQ(data->GetCoinCount(), coins + 100);
}

TEST_F(LevelFinishTest, AVideoClosedEarlyPaysNothing) {
    OpenLevel(5);
    const int32_t coins = data->GetCoinCount();
    LevelFinish& finish = Finish();
    finish.FinishGameEvent();
    Run(ViewSeconds);
    finish.OnGiftVideoButtonClick();
    Run(0.2f);
    ASSERT_TRUE(ads->CloseEarly());
    Run(0.2f);
    EXPECT_EQ(data->GetCoinCount(), coins + 50);
    EXPECT_EQ(finish.CoinText->Text(), "x50");
    EXPECT_TRUE(finish.VideoPart->ActiveSelf());
    finish.OnGiftNoVideoButtonClick();
    Run(2.0f);
    EXPECT_EQ(loads, std::vector<std::string>{"GameScene"});
}

TEST_F(LevelFinishTest, LastLevelStaysAndLeavesToTheStartScreen) {
    OpenLevel(10);
    const int32_t coins = data->GetCoinCount();
    LevelFinish& finish = Finish();
    finish.FinishGameEvent();
    EXPECT_TRUE(game->levelisOver);
    EXPECT_EQ(data->GetCurrentLevel(), 10);
    EXPECT_EQ(finish.NextText->Text(), "English Finish_Chapter");  // not "Level 11"
    Run(ViewSeconds);
    // The gift rules still hold after the last level.
    EXPECT_TRUE(game->GiftPanel->ActiveSelf());
    EXPECT_EQ(data->GetCoinCount(), coins + 50);
    EXPECT_EQ(finish.GNextText->Text(), "English Finish_Chapter");
    finish.OnGiftNoVideoButtonClick();
    Run(2.0f);
    EXPECT_EQ(loads, std::vector<std::string>{"LoadScene"});
    EXPECT_FALSE(AdsLogHas("interstitial show"));
}

}  // namespace
}  // namespace lp::test
