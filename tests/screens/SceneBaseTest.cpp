#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Json.h"

#include "platform/Bind.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/PreferenceStore.h"
#include "screens/SceneBase.h"
#include "screens/ScreenWorld.h"

namespace lp::test {
namespace {

// A screen whose controller is the plain scene base: it hides the tip and runs the leave check.
class PlainScene : public ScreenWorld {
protected:
    SceneBase& OpenPlainScreen() {
        sceneServices.Prefs = prefs.get();
        Node& screen = engine->ScreenRoot().CreateChild("Plain");
        for (const char* name :
             {"BackImage", "SettingButton", "ReturnButton", "ThemeButton", "PanelParent"}) {
            Node& element = screen.CreateChild(name);
            if (std::string(name) == "BackImage") {
                element.AddComponent<ImageView>();
            }
        }
        SceneBase& scene = screen.AddComponent<SceneBase>();
        Step();
        return scene;
    }
    void Leave(double seconds) {
        engine->Wall().AdvanceSeconds(seconds);
        StepSeconds(1.05f);
    }
};

TEST_F(PlainScene, TipHidesAfterTwoSecondsAndTheFirstHideStillFires) {
    Start();
    SceneBase& scene = OpenPlainScreen();
    EXPECT_EQ(SceneBase::Instance, &scene);
    EXPECT_FALSE(scene.IsTipShown());  // made by the base, hidden at start

    int first = 0;
    int second = 0;
    scene.ShowTips("one", [&] { ++first; });
    StepSeconds(1.0f);
    scene.ShowTips("two", [&] { ++second; });
    EXPECT_EQ(scene.ShownTip(), "two");
    StepSeconds(1.05f);  // 2 s after the first tip: its hide runs the second tip's event
    EXPECT_FALSE(scene.IsTipShown());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(scene.TipsObject->SiblingIndex(), 0);
    StepSeconds(1.0f);  // the second tip's own hide: the event was kept
    EXPECT_EQ(second, 2);
}

TEST_F(PlainScene, LeaveCheckCountsAbsencesAndAsksForAnInterstitialOnMultiplesOfFour) {
    Start();
    int interstitials = 0;
    sceneServices.RequestInterstitial = [&] { ++interstitials; };
    OpenPlainScreen();
    StepSeconds(3.0f);  // the game running normally is no absence
    EXPECT_EQ(prefs->GetInt("enablenum", -1), -1);

    Leave(30.0);
    EXPECT_EQ(prefs->GetInt("enablenum", -1), 2);
    EXPECT_EQ(interstitials, 0);
    Leave(30.0);
    Leave(30.0);
    EXPECT_EQ(prefs->GetInt("enablenum", -1), 4);
    EXPECT_EQ(interstitials, 0);
    Leave(30.0);
    EXPECT_EQ(prefs->GetInt("enablenum", -1), 5);
    EXPECT_EQ(interstitials, 1);
}

// The "no video" tip in the languages with the longest texts fits the tip's text box, on the
// start screen's own pop-up and on the one the base makes for other screens.
TEST_F(PlainScene, NoVideoTipFitsItsBoxInEveryLongLanguage) {
    Start();
    SceneBase& plain = OpenPlainScreen();
    LoadScene& start = OpenStartScreen();
    for (const char* language : {"English", "French", "German", "Netherlands", "Spain"}) {
        std::ifstream file(std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content" / "languages" /
                           language / "texts.json");
        const std::string text = Json::parse(file).at("Game_NoVideo").get<std::string>();
        for (SceneBase* scene : {&plain, static_cast<SceneBase*>(&start)}) {
            SCOPED_TRACE(std::string(language) + " on " + scene->GetNode().Name());
            scene->ShowTips(text);
            Step();
            Label& label = *scene->TipsText;
            const Vec2 box = label.GetNode().size;
            const Vec2 used = label.PreferredSize();
            EXPECT_LE(used.x, box.x);
            EXPECT_LE(used.y, box.y);
            EXPECT_GE(label.Style().fontSize * label.FitScale(), 24.0f);  // still readable
            EXPECT_EQ(scene->ShownTip(), text);
        }
    }
}

}  // namespace
}  // namespace lp::test
