/*
 * Plays the start screen frame by frame through its entrance, a start press and its exit, and
 * checks the last-level tip, the return from the level screen and the daily reward. Each fixture
 * test prepares level and flags first, because OpenStartScreen builds the scene and runs its first
 * frame at once. Screen loads and reward openings are not carried out: the fixture's service
 * callbacks append them to loads and dailyPanels, which the tests read back.
 */
#include <gtest/gtest.h>

#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "screens/AudioManager.h"
#include "screens/LoadScene.h"
#include "screens/ScreenWorld.h"

namespace lp::test {
namespace {

using StartScreen = ScreenWorld;

// Gives -1 when the field is absent or holds another type, so a wrong event shows up as a failed
// comparison and not as an exception from std::get.
int64_t LevelIdOf(const RecordedEvent& event) {
    const AnalyticsValue* value = event.Fields.Find("levelId");
    return value != nullptr && std::holds_alternative<int64_t>(*value) ? std::get<int64_t>(*value)
                                                                       : -1;
}

// The size depends on the count alone: 999 still gets 60, while 1000 gets 55.
TEST(BrillianceText, SizeTagChangesAtOneThousand) {
    struct Case {
        int32_t count;
        const char* text;
    };
    for (const Case& c : {Case{0, "<size=60>0</size>\nB"}, Case{999, "<size=60>999</size>\nB"},
                          Case{1000, "<size=55>1000</size>\nB"}}) {
        EXPECT_EQ(LoadScene::BrillianceText(c.count, "B"), c.text) << c.count;
    }
}

TEST_F(StartScreen, FreshLaunchPopsInAndGatesTheButtonForTheEntrance) {
    Start();
    // Cleared before the screen opens, so the first request read below is the screen's own
    // entrance sound.
    AudioManager::Get().ClearRequests();
    LoadScene& scene = OpenStartScreen();
    const Vec2 settingPlace = scene.SettingButton->localPosition;

    EXPECT_EQ(SceneBase::Instance, &scene);
    EXPECT_EQ(scene.WordText->Text(), "<size=60>0</size>\nEnglish Game_BRILLIANCE");
    EXPECT_EQ(scene.GameBtnText->Text(), "English Game_Level 1");
    // An assertion that stops the test, because back() on an empty event list would be undefined.
    ASSERT_EQ(EventCount("login:open"), 1);
    EXPECT_EQ(LevelIdOf(analytics.Events.back()), 1);
    ASSERT_FALSE(AudioManager::Get().Requests().empty());
    EXPECT_EQ(AudioManager::Get().Requests().front().Value,
              static_cast<int>(AudioEffect::EnterHome));

    // A press during the entrance does nothing.
    StepSeconds(0.3f);
    scene.OnStartButtonClick();
    EXPECT_EQ(EventCount("login:click:start"), 0);
    EXPECT_FALSE(scene.isCanClick);
    EXPECT_EQ(scene.SettingButton->localPosition.x, settingPlace.x);  // no slide on launch

    // Together with the 0.3 s above this makes 0.75 s, or 45 frames at 60 per second, by which the
    // entrance must be over.
    StepSeconds(0.45f);
    EXPECT_TRUE(scene.isCanClick);
    EXPECT_EQ(scene.GameButton->GetNode().scale.x, 1.0f);
    EXPECT_TRUE(dailyPanels.empty());
    EXPECT_TRUE(data->isEnterGame);
}

TEST_F(StartScreen, StartPressPlaysTheExitThenLoadsTheLevelScreenOnce) {
    Start();
    LoadScene& scene = OpenStartScreen();
    // The entrance has to finish first, since a press before isCanClick is set does nothing.
    StepSeconds(0.8f);
    // The first press goes through the Button component, so the wiring to the handler is covered
    // as well; the second calls the handler directly.
    Bind<Button>(scene.GetNode(), "GameButton").Click();
    scene.OnStartButtonClick();  // a second press during the exit is ignored
    EXPECT_EQ(EventCount("login:click:start"), 1);
    EXPECT_FALSE(scene.isCanClick);
    // The load waits for the exit animation: nothing after 0.5 s, exactly one load after 0.8 s.
    StepSeconds(0.5f);
    EXPECT_TRUE(loads.empty());
    StepSeconds(0.3f);
    ASSERT_EQ(loads, std::vector<std::string>{"GameScene"});
    EXPECT_FALSE(data->isEnterGame);
    EXPECT_EQ(scene.GameButton->GetNode().scale.x, 0.0f);
}

TEST_F(StartScreen, AFinishedLastLevelShowsTheTipInsteadOfStarting) {
    Start();
    // SetLevel adds levels one by one until the wanted one is reached, so it can raise the level
    // but not lower it.
    SetLevel(3);                                  // the fixture language has three levels
    prefs->SetInt("Englishfinishedlevelnum", 3);  // its end was booked
    LoadScene& scene = OpenStartScreen();
    StepSeconds(0.8f);
    scene.OnStartButtonClick();
    EXPECT_EQ(EventCount("login:click:start"), 1);  // logged before the last-level check
    EXPECT_EQ(scene.ShownTip(), "English Game_LastLevel");
    EXPECT_TRUE(scene.isCanClick);
    // Longer than the 0.8 s within which a normal start loads the level screen, so a delayed load
    // would be noticed.
    StepSeconds(1.0f);
    EXPECT_TRUE(loads.empty());
}

// Same level as in the test before, but without the finished record: being on the last level is
// not enough to block the start.
TEST_F(StartScreen, AnUnfinishedLastLevelCanStillBePlayed) {
    Start();
    SetLevel(3);
    LoadScene& scene = OpenStartScreen();
    StepSeconds(0.8f);
    scene.OnStartButtonClick();
    EXPECT_FALSE(scene.IsTipShown());
    StepSeconds(1.0f);
    EXPECT_EQ(loads, std::vector<std::string>{"GameScene"});
}

TEST_F(StartScreen, ComingBackFromTheLevelScreenSlidesTheTopBarIn) {
    UseLevelCount(20);
    Start();
    SetLevel(12);
    // The flag is what a start press leaves behind, and it makes the entrance slide the bar in
    // instead of showing it in place.
    data->isEnterGame = false;
    LoadScene& scene = OpenStartScreen();
    // The resting place of the setting button. After the first frame it must still be more than 50
    // units to the left, so below -336.
    const Vec2 place{-286.0f, 566.0f};
    EXPECT_LT(scene.SettingButton->localPosition.x, place.x - 50.0f);
    EXPECT_LT(scene.ThemeButton->scale.x, 0.5f);
    EXPECT_FALSE(scene.IsTipShown());  // not the last level
    StepSeconds(0.8f);
    EXPECT_FLOAT_EQ(scene.SettingButton->localPosition.x, place.x);
    EXPECT_FLOAT_EQ(scene.ThemeButton->scale.x, 1.0f);
    EXPECT_TRUE(dailyPanels.empty());
    EXPECT_TRUE(data->isEnterGame);  // set again at the entrance end
}

// Level 8 is too low, level 9 opens one panel, and level 9 with today's reward taken opens none.
TEST_F(StartScreen, DailyRewardOpensFromLevelNineOnceTheEntranceEnds) {
    struct Case {
        int level;
        bool rewardedToday;
        size_t panels;
    };
    for (const Case& c : {Case{8, false, 0}, Case{9, false, 1}, Case{9, true, 0}}) {
        SCOPED_TRACE(c.level);
        UseLevelCount(20);
        Start();
        SetLevel(c.level);
        if (c.rewardedToday) {
            data->SetTodayRewarded();
        }
        // The first start screen after launch never offers it.
        data->hasEnteredScreen = true;
        // The fixture is shared by the three cases, so a panel recorded for the second would
        // otherwise count for the third.
        dailyPanels.clear();
        LoadScene& scene = OpenStartScreen();
        // Still inside the entrance at 0.6 s; the panel may come only between here and 0.8 s.
        StepSeconds(0.6f);
        EXPECT_TRUE(dailyPanels.empty());
        StepSeconds(0.2f);
        EXPECT_EQ(dailyPanels.size(), c.panels);
        if (c.panels > 0) {
            EXPECT_EQ(dailyPanels.front(), scene.PanelParent.Get());
        }
        // Replacing the engine destroys this case's screen before Stop, the same order as in the
        // fixture's TearDown, where the engine goes before the data world.
        engine = NewEngine();
        Stop();
    }
}

}  // namespace
}  // namespace lp::test
