#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Image.h"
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
        // The band behind the title is faded in by now and must leave the white title legible,
        // even over the lightest backdrop.
        const auto* band = game->TitleBack->GetComponent<ImageView>();
        ASSERT_NE(band, nullptr);
        ASSERT_NE(band->sprite.image, nullptr);
        const Image& art = *band->sprite.image;
        const Color pixel = art.GetPixel(art.Width() / 2, art.Height() / 2);
        const float alpha = pixel.a * band->color.a;
        const auto luminance = [](float r, float g, float b) {
            return 0.2126f * r + 0.7152f * g + 0.0722f * b;
        };
        const float overWhite = alpha * luminance(pixel.r * band->color.r, pixel.g * band->color.g,
                                                  pixel.b * band->color.b) +
                                (1.0f - alpha);
        EXPECT_LT(overWhite, 0.75f);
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

// The entry step after the bottom bar has slid in, by level, with a tutorial attached; and
// without one nothing is shown and no once-only flag is spent.
TEST_F(LevelScreenSetupTest, EntryStepsByLevel) {
    struct Case {
        int32_t level;
        size_t found;
        const char* step;  // "" when none
    };
    const Case cases[] = {{1, 0, "L1W1"},      {1, 1, "L1W2"}, {1, 2, "L1W3"}, {1, 3, ""},
                          {2, 0, "L2"},        {2, 0, ""},     {4, 0, "L4W1"}, {4, 1, ""},
                          {5, 0, "L5Refresh"}, {5, 0, ""},     {9, 0, ""},     {15, 0, ""}};
    for (bool attached : {false, true}) {
        // Each pass starts on a fresh installation (levels only go up).
        CloseScreen();
        Stop();
        std::filesystem::remove_all(dataDir);
        UseLevelCount(15, {"CAT", "DOG", "PIG"});  // level numbers stay inside the list
        Start();
        sceneServices.Prefs = prefs.get();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.found) +
                         (attached ? " attached" : " none"));
            while (data->GetCurrentLevel() < c.level) {
                data->AddLevelNumber();
            }
            data->InitGameInfo();
            CurrentLevelData& level = data->GetCurrentLevelData();
            level.FinalWords.clear();
            for (size_t i = 0; i < c.found && i < level.LevelInfo->LevelWords.size(); ++i) {
                level.FinalWords.push_back(level.LevelInfo->LevelWords[i]);
            }
            OpenScreen();
            std::string shown;
            if (attached) {
                game->ShowGuideStep = [&shown](std::string_view step, const WordInfo*) {
                    shown = std::string(step);
                };
            }
            data->isEnterGame = false;
            game->BottomPartAnimation();
            Seconds(0.3f);
            EXPECT_TRUE(data->isEnterGame || c.level % 15 == 0);
            if (!attached) {
                EXPECT_FALSE(game->isGuide);
                continue;
            }
            EXPECT_EQ(shown, c.step);
            EXPECT_EQ(game->isGuide, !std::string(c.step).empty());
            if (std::string(c.step) == "L5Refresh") {
                EXPECT_TRUE(Shown(game->RefreshFree));
                EXPECT_FALSE(Shown(game->RefreshCount));
                EXPECT_EQ(game->BottomButtons[4]->GetNode().sortingOrder, 8);
            }
        }
        if (!attached) {
            EXPECT_EQ(prefs->GetInt("level2guideisshow", 0), 0);
            EXPECT_TRUE(data->GetDropIsGuide(DropKind::Refresh));
            // No rating or daily panel in this build: their once-only flags stay unspent.
            EXPECT_FALSE(prefs->HasKey("level15israted"));
            EXPECT_FALSE(prefs->HasKey("gameisshowreward"));
        }
    }
}

}  // namespace
}  // namespace lp::test
