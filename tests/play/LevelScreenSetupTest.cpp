#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ImageView.h"
#include "platform/Label.h"
#include "play/PlayWorld.h"

namespace lp::test {
namespace {

using LevelScreenSetupTest = PlayWorld;

bool Shown(const Label* label) {
    return label->GetNode().ActiveSelf();
}

// The booster panel by level number: which buttons show, and count or price.
TEST_F(LevelScreenSetupTest, BoosterPanelByLevel) {
    struct Case {
        int32_t level;
        bool refresh, magic, brush;
    };
    const Case cases[] = {{1, false, false, false}, {4, false, false, false},
                          {5, true, false, false},  {6, true, false, false},
                          {7, true, true, false},   {9, true, true, false},
                          {10, true, true, true},   {31, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        while (data->GetCurrentLevel() < c.level) {
            data->AddLevelNumber();
        }
        OpenScreen();  // the level screen is loaded afresh for every level
        EXPECT_EQ(game->BottomButtons[4]->GetNode().ActiveSelf(), c.refresh);
        EXPECT_EQ(game->BottomButtons[3]->GetNode().ActiveSelf(), c.magic);
        EXPECT_EQ(game->BottomButtons[2]->GetNode().ActiveSelf(), c.brush);
        if (c.refresh) {
            // A new player owns one of each: the count shows, not the price or "free".
            EXPECT_TRUE(Shown(game->RefreshCount));
            EXPECT_EQ(game->RefreshCount->Text(), "1");
            EXPECT_FALSE(Shown(game->RefreshGold));
            EXPECT_FALSE(Shown(game->RefreshFree));
        }
    }
    // None left: the coin price instead of a count.
    data->AddDropCount(DropKind::Refresh, -1);
    data->AddDropCount(DropKind::Magic, -1);
    data->AddDropCount(DropKind::Brush, -1);
    game->InitDropPartInfo();
    const std::pair<Label*, const char*> prices[] = {
        {game->RefreshGold, "50"}, {game->MagicGold, "100"}, {game->BurshGold, "200"}};
    for (const auto& [label, price] : prices) {
        EXPECT_TRUE(Shown(label));
        EXPECT_EQ(label->Text(), price);
    }
    EXPECT_FALSE(Shown(game->RefreshCount));
    EXPECT_FALSE(Shown(game->MagicCount));
    EXPECT_FALSE(Shown(game->BurshCount));
}

TEST_F(LevelScreenSetupTest, OpeningLogsTheBalancesAndFillsTheLabels) {
    data->AddCoinCount(7);
    OpenScreen();
    const RecordedEvent* open = LastEvent("level:open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(IntField(*open, "2001"), data->GetCoinCount());
    EXPECT_EQ(IntField(*open, "1001"), 1);
    EXPECT_EQ(IntField(*open, "1002"), 1);
    EXPECT_EQ(IntField(*open, "1003"), 1);
    EXPECT_EQ(IntField(*open, "levelId"), 1);
    EXPECT_EQ(game->LevelText->Text(), "English Game_Level 1");
    EXPECT_EQ(game->LevelTitleText->Text(), "Level 1");
    EXPECT_EQ(game->ComboNum, -2);
    EXPECT_EQ(game->ExtraText->Text(), "0");
}

TEST_F(LevelScreenSetupTest, ReopeningRestoresCounterAndUsedColours) {
    data->AddFinalWord("CAT", 5, -1, false);
    data->AddFinalWord("DOG", 2, 0, false);
    data->SetCurrentWordData();
    OpenScreen();
    EXPECT_EQ(game->ComboNum, 0);
    EXPECT_EQ(game->UsedColorIndex, (std::vector<int32_t>{5, 2}));
    EXPECT_NE(game->ColorIndex, 5);
    EXPECT_NE(game->ColorIndex, 2);
}

// The title grows to min(640 / width, 1.55) at the peak of the entry (so a long title stays
// inside 640 units), then settles back at scale 1 in its place.
TEST_F(LevelScreenSetupTest, TheTitleAnimationKeepsLongTitlesInside) {
    for (const std::string& title :
         {std::string("Short"), std::string("A very long level title that goes on and on")}) {
        SCOPED_TRACE(title);
        auto level = data->GetCurrentLevelData();
        level.LevelInfo->LevelTitle = title;
        data->GetCurrentLevelData() = level;
        OpenScreen();
        Node& node = game->LevelTitleText->GetNode();
        const float width = game->LevelTitleText->PreferredSize().x;
        const float peak = std::min(640.0f / width, 1.55f);
        Frames(22);  // 0.36 s after the start sequence
        EXPECT_NEAR(node.scale.x, peak, 1e-4f);
        EXPECT_LE(width * node.scale.x, 640.0f + 0.01f);
        float largest = 0.0f;
        for (int frame = 0; frame < 26; ++frame) {  // the dip and the hold
            Frames(1);
            largest = std::max(largest, node.scale.x);
        }
        EXPECT_LE(largest, peak + 1e-4f);
        Frames(60);
        EXPECT_FLOAT_EQ(node.scale.x, 1.0f);
        EXPECT_FLOAT_EQ(node.localPosition.y, 404.0f);
        EXPECT_FALSE(game->TitleBack->ActiveSelf());
    }
}

}  // namespace
}  // namespace lp::test
