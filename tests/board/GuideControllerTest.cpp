// The tutorial overlay on the shipped GuidePart layout over a real board: the hand pointer's
// passes, how tracing hides and restarts it, and how a step ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "board/BoardWorld.h"
#include "board/GuideArt.h"
#include "board/GuideController.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/SpriteRegistry.h"
#include "platform/Tween.h"
#include "screens/Look.h"

namespace lp::testing {
namespace {

// The level screen as the tracing sees it, with the tutorial's hand behind SetHandIsShow.
class GuideHost : public FakeHost {
public:
    GuideController* overlay = nullptr;
    void SetHandIsShow(bool show) override {
        if (overlay != nullptr) {
            overlay->SetHandIsShow(show);
        }
    }
};

class Guide : public BoardWorld {
protected:
    GuideHost guideHost;
    GuideController* guide = nullptr;
    AllTextData texts;
    int ended = 0;

    void SetUp() override {
        Look::RegisterSprites(SpriteRegistry::Instance(), ImageLibrary::Instance());
        RegisterGuideSprites(SpriteRegistry::Instance(), ImageLibrary::Instance());
        Build(MakeLevel(3, 2,
                        {{"CAT", {{0, 1}, {1, 1}, {2, 1}}}, {"DOG", {{0, 0}, {1, 0}, {2, 0}}}}));
        guideHost.level = host.level;
        guideHost.outcomes = {{"CAT", {true, {}}}};
        grid->host = &guideHost;
        link->host = &guideHost;
        Settle();

        // The overlay as the level screen's layout has it.
        std::ifstream file(std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content" / "layouts" /
                           "GameScene.json");
        const Json scene = Json::parse(file);
        Json guidePart;
        for (const Json& child : scene["root"]["children"]) {
            if (child["name"] == "GuidePart") {
                guidePart = child;
            }
        }
        Json document = Json::object();
        document["root"] = guidePart;
        Layout layout("GuidePart", "GameScene.json", document, SpriteRegistry::Instance());
        Node& overlay = engine.ScreenRoot().AddChild(layout.BuildRoot());
        texts.Guide_L1W1Tips = "Trace ";
        texts.Guide_L2Tips = "The title:";
        GuideServices services;
        services.Texts = [this] { return &texts; };
        services.SystemColor = [] { return Color::FromRgb(0x20a060); };
        services.EndGuide = [this] { ++ended; };
        guide = &overlay.AddComponent<GuideController>(services);
        guide->board = grid;
        guideHost.overlay = guide;
        guide->HideAllPart();
        overlay.SetActive(false);
    }

    std::vector<GridLetter*> Cat() const { return {At(0, 1), At(1, 1), At(2, 1)}; }
    void HighlightCat() {
        for (GridLetter* cell : Cat()) {
            cell->SetCanvsSortOrder(true);
        }
        guideHost.guide = true;
    }
    Vec2 Hand() const { return guide->L1W1Hand->WorldPosition(); }
    bool HandShown() const { return guide->L1W1Hand->ActiveInHierarchy(); }
    Vec2 CellAt(int x, int y) const { return *grid->CellWorldCentre(x, y); }
    void Pointer(PointerEvent::Type type, Vec2 at) {
        PointerEvent event;
        event.type = type;
        event.position = at;
        Frames(1, {event});
    }
    // Presses the first cell and moves straight onto the second, with only the given cells
    // highlighted: the trace holds the first cell and nothing outside the highlight.
    void ExpectTraceStaysInHighlight(const std::vector<std::pair<int, int>>& highlighted,
                                     std::pair<int, int> from, std::pair<int, int> to) {
        for (const auto& [x, y] : highlighted) {
            At(x, y)->SetCanvsSortOrder(true);
        }
        guideHost.guide = true;
        Pointer(PointerEvent::Type::Down, CellAt(from.first, from.second));
        Pointer(PointerEvent::Type::Move, CellAt(to.first, to.second));
        ASSERT_FALSE(link->LinkLetters->empty());
        EXPECT_EQ(link->LinkLetters->front(), At(from.first, from.second));
        for (const GridLetter* cell : *link->LinkLetters) {
            EXPECT_TRUE(cell->isGuide) << "cell " << cell->LetterPos.x << "," << cell->LetterPos.y;
        }
    }
};

TEST_F(Guide, AStepShowsItsPartWithTheWordInColourAndTintsTheButtons) {
    guide->ShowL1W1Part("cat", Cat());
    EXPECT_TRUE(guide->GetNode().ActiveSelf());
    EXPECT_EQ(guide->ActiveStep(), "L1W1");
    EXPECT_EQ(guide->L1W1TipsText->Text(), "Trace <color=#E46E2E>CAT</color>");
    for (const ImageView* image : guide->SystemImages) {
        EXPECT_EQ(image->color.g, Color::FromRgb(0x20a060).g);
    }
    // One step at a time: the next one hides it and stops its hand.
    guide->ShowL2Part("Long Level Title");
    EXPECT_EQ(guide->ActiveStep(), "L2");
    EXPECT_FALSE(guide->L1W1Part->ActiveSelf());
    EXPECT_FALSE(guide->l1w1move);
    EXPECT_GT(guide->L2TitleBack->size.x, guide->L2TitleText->PreferredSize().x);
    EXPECT_FALSE(guide->ShowStep("L3", nullptr));
    EXPECT_FALSE(guide->ShowStep("L1W1", nullptr));  // a tracing step needs its word
}

TEST_F(Guide, TheHandPassesAlongTheCellsAndStartsOverWhileShown) {
    guide->ShowL1W1Part("CAT", Cat());
    EXPECT_TRUE(HandShown());
    EXPECT_NEAR(Hand().x, CellAt(0, 1).x, 0.01f);
    Seconds(0.7f);
    EXPECT_NEAR(Hand().x, CellAt(1, 1).x, 3.0f);  // half way along the word
    Seconds(0.75f);
    EXPECT_NEAR(Hand().x, CellAt(2, 1).x, 0.01f);  // the pass ends on the last cell, pauses
    Seconds(0.1f);
    EXPECT_NEAR(Hand().x, CellAt(0, 1).x, 20.0f);  // and starts again from the first
    // Hidden by the next step: no pass runs on behind it.
    guide->HideAllPart();
    Seconds(3.0f);
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(engine.Tweens().IsTweening("l1w1"));
    EXPECT_FALSE(engine.GetScheduler().IsInvoking(guide->GetNode(), "L1W1HandMove"));
}

TEST_F(Guide, APressBesideTheHighlightHidesTheHandTracesNothingAndTheReleaseBringsItBack) {
    HighlightCat();
    guide->ShowL1W1Part("CAT", Cat());
    Seconds(0.5f);
    Pointer(PointerEvent::Type::Down, CellAt(1, 0));
    Pointer(PointerEvent::Type::Move, CellAt(1, 1));
    EXPECT_FALSE(HandShown());
    EXPECT_TRUE(link->LinkLetters->empty());
    EXPECT_TRUE(guideHost.shown.empty());
    Seconds(2.0f);
    EXPECT_FALSE(HandShown());  // no pass starts while the finger is down
    Pointer(PointerEvent::Type::Up, CellAt(1, 1));
    EXPECT_TRUE(HandShown());
    EXPECT_NEAR(Hand().x, CellAt(0, 1).x, 0.01f);
}

TEST_F(Guide, AWrongTraceOnTheHighlightStartsANewPass) {
    HighlightCat();
    guide->ShowL1W1Part("CAT", Cat());
    Seconds(0.7f);
    Drag({{2, 1}, {1, 1}});
    EXPECT_EQ(guideHost.judged, std::vector<std::string>{"TA"});
    EXPECT_TRUE(HandShown());
    EXPECT_NEAR(Hand().x, CellAt(0, 1).x, 0.01f);
    // The word itself is taken; a cell outside the highlight never joins the trace.
    Seconds(0.5f);
    Drag({{0, 1}, {1, 1}, {2, 1}, {2, 0}});
    EXPECT_EQ(guideHost.judged.back(), "CAT");
}

// A move that skips cells fills the gap (along a row) or walks round (diagonally); while a step
// is up, neither may take a cell outside the highlight.
TEST_F(Guide, AMoveAlongARowNeverFillsInACellOutsideTheHighlight) {
    ExpectTraceStaysInHighlight({{0, 1}, {2, 1}}, {0, 1}, {2, 1});
}

TEST_F(Guide, ADiagonalMoveNeverWalksRoundThroughACellOutsideTheHighlight) {
    ExpectTraceStaysInHighlight({{0, 1}, {1, 0}}, {0, 1}, {1, 0});
}

TEST_F(Guide, AMessageStepsButtonEndsTheStepAndHidesTheOverlay) {
    guide->ShowL1W3Part();
    guide->OnL1W3ButtonClick();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(guide->GetNode().ActiveSelf());
    EXPECT_EQ(guide->ActiveStep(), "");
}

}  // namespace
}  // namespace lp::testing
