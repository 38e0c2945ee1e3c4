/*
 * Checks the opening animation shared by panels: the backdrop fades in, the content box pops in
 * after a short delay, and the follow-up runs at the end. MakePanel supplies an inactive panel
 * with just those two children, and ShowPanelEvent starts the sequence. Time moves only through
 * Step and StepSeconds, at 60 frames per second, so the samples fall on the same frames in each
 * run. Reopening, hiding and a missing box are covered as well.
 */
#include <gtest/gtest.h>

#include "platform/LayoutError.h"
#include "screens/PanelWorld.h"

namespace lp::test {
namespace {

using PanelOpening = PanelWorld;

TEST_F(PanelOpening, BackdropFadesWhileTheBoxPopsInThenTheFollowUpRuns) {
    StartWorld();
    PanelManager& panel = MakePanel();
    Node& box = *panel.BackImage;
    int shown = 0;
    panel.ShowPanelEvent([&shown] { ++shown; });

    // Checked before a frame has run, so this is the state ShowPanelEvent sets up by itself.
    EXPECT_TRUE(panel.GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(panel.PanelImage->Alpha(), PanelManager::BackdropStartAlpha);
    EXPECT_FALSE(box.ActiveSelf());

    struct Sample {
        float at;  // seconds after the call
        bool boxShown;
        bool backdropFull;
        bool eventRan;
    };
    float now = 0.0f;
    // The samples sit on both sides of each change: the box appears after 0.1 s and by 0.15 s, the
    // backdrop is full by 0.25 s, and the follow-up runs after 0.6 s and by 0.7 s.
    for (const Sample& s : {Sample{0.05f, false, false, false}, Sample{0.1f, false, false, false},
                            Sample{0.15f, true, false, false}, Sample{0.25f, true, true, false},
                            Sample{0.6f, true, true, false}, Sample{0.7f, true, true, true}}) {
        // The times count from the call, so only the difference is stepped: from 0.25 to 0.6 that
        // is 21 frames.
        StepSeconds(s.at - now);
        now = s.at;
        EXPECT_EQ(box.ActiveSelf(), s.boxShown) << s.at;
        EXPECT_EQ(panel.PanelImage->Alpha() == 1.0f, s.backdropFull) << s.at;
        EXPECT_EQ(shown, s.eventRan ? 1 : 0) << s.at;
    }
    // The pop overshoots on the way and rests at exactly 1.
    EXPECT_EQ(box.scale, (Vec2{1.0f, 1.0f}));
    EXPECT_FALSE(panel.IsOpening());
}

TEST_F(PanelOpening, BoxOvershootsAndUndershootsBeforeResting) {
    StartWorld();
    PanelManager& panel = MakePanel();
    Node& box = *panel.BackImage;
    panel.ShowPanelEvent();  // no follow-up: the whole animation still plays
    float highest = 0.0f;
    // Starts above any scale the pop reaches, so the first value after the peak replaces it.
    float lowestAfterPeak = 2.0f;
    for (int frame = 0; frame < 45; ++frame) {
        Step();
        highest = std::max(highest, box.scale.x);
        // The low point counts only once the box has passed 1; otherwise the small scales at the
        // start of the pop would win over the dip to 0.98.
        if (highest > 1.0f) {
            lowestAfterPeak = std::min(lowestAfterPeak, box.scale.x);
        }
    }
    EXPECT_FLOAT_EQ(highest, 1.01f);
    EXPECT_FLOAT_EQ(lowestAfterPeak, 0.98f);
    EXPECT_EQ(box.scale.x, 1.0f);
    EXPECT_TRUE(box.ActiveSelf());
    EXPECT_FALSE(panel.IsOpening());
}

TEST_F(PanelOpening, ReopeningStartsOverAndOnlyTheLatestFollowUpRuns) {
    StartWorld();
    PanelManager& panel = MakePanel();
    int first = 0;
    int second = 0;
    panel.ShowPanelEvent([&first] { ++first; });
    // Long enough for the box to be visible, so finding it hidden after the second call proves a
    // restart.
    StepSeconds(0.3f);
    panel.ShowPanelEvent([&second] { ++second; });
    EXPECT_FALSE(panel.BackImage->ActiveSelf());
    StepSeconds(0.55f);
    EXPECT_EQ(second, 0);  // 0.63 s after the second call, not the first
    StepSeconds(0.15f);
    // A full second has passed since the first call, well beyond the 0.7 s an opening needs, so
    // its follow-up was dropped and not just delayed.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(panel.BackImage->scale.x, 1.0f);
}

TEST_F(PanelOpening, HidingDuringTheOpeningDropsTheFollowUp) {
    StartWorld();
    PanelManager& panel = MakePanel();
    int shown = 0;
    panel.ShowPanelEvent([&shown] { ++shown; });
    StepSeconds(0.3f);
    panel.HidePanel();
    // Runs well past the moment the follow-up would have been due.
    StepSeconds(1.0f);
    EXPECT_FALSE(panel.GetNode().ActiveSelf());
    EXPECT_EQ(shown, 0);
}

TEST_F(PanelOpening, MissingContentBoxIsALayoutErrorNamingIt) {
    StartWorld();
    PanelManager& panel = MakePanel();
    // No frame runs before BindPanel looks the children up again, so the destroyed box must
    // already be out of reach.
    panel.BackImage->Destroy();
    try {
        panel.BindPanel();
        FAIL() << "no error";
    } catch (const LayoutError& error) {
        EXPECT_NE(std::string(error.what()).find("BackImage"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace lp::test
