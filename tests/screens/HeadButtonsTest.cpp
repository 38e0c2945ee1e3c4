/*
 * Presses the bar's buttons and checks what follows through the recorders the tests share: opened
 * panels, analytics events, sounds, scene loads and the board input flag. A press first has to
 * pass a gate that depends on the start screen, the tutorial and, for the theme button, the board.
 * An accepted press logs an event, plays a sound, turns board input off and opens its panel under
 * the bar's panel parent. The return button stands outside that gate. The last tests cover what
 * the bar displays and how it behaves on the start screen.
 */
#include <gtest/gtest.h>

#include "app/HeadRegistration.h"
#include "data/DataManager.h"
#include "platform/Bind.h"
#include "platform/PreferenceStore.h"
#include "screens/ColorManager.h"
#include "screens/PanelWorld.h"

namespace lp::test {
namespace {

using HeadButtons = PanelWorld;

// Gives -1 when the field is missing or holds another type, so a wrongly typed level id fails the
// comparison and does not throw.
int64_t LevelIdOf(const RecordedEvent& event) {
    const AnalyticsValue* value = event.Fields.Find("levelId");
    return value != nullptr && std::holds_alternative<int64_t>(*value) ? std::get<int64_t>(*value)
                                                                       : -1;
}

enum class Press { Theme, Coin, Setting };

// The coin press passes true, which marks a click on the store button itself and is logged as one;
// the booster test below passes false.
void PressButton(HeadManager& bar, Press press) {
    switch (press) {
        case Press::Theme:
            bar.OnThemeButtonClick();
            break;
        case Press::Coin:
            bar.OnCoinButtonClick(true);
            break;
        case Press::Setting:
            bar.OnSettingButtonClick();
            break;
    }
}

TEST_F(HeadButtons, GateIgnoresPressesTheScreenCannotTakeAndClosesBoardInputOtherwise) {
    struct Case {
        const char* what;
        Press press;
        bool canClick;  // start screen
        bool guide;     // level screen
        bool board;
        bool opens;
    };
    // A busy start screen or a running tutorial blocks all three buttons. A busy board blocks only
    // the theme button: with board input off, coin and settings still open their panels.
    const Case cases[] = {
        {"start screen busy: theme", Press::Theme, false, false, true, false},
        {"start screen busy: coin", Press::Coin, false, false, true, false},
        {"start screen busy: settings", Press::Setting, false, false, true, false},
        {"tutorial: theme", Press::Theme, true, true, true, false},
        {"tutorial: coin", Press::Coin, true, true, false, false},
        {"tutorial: settings", Press::Setting, true, true, true, false},
        {"board busy: theme", Press::Theme, true, false, false, false},
        {"board busy: coin", Press::Coin, true, false, false, true},
        {"board busy: settings", Press::Setting, true, false, false, true},
        {"free: theme", Press::Theme, true, false, true, true},
        {"free: coin", Press::Coin, true, false, true, true},
        {"free: settings", Press::Setting, true, false, true, true},
    };
    StartWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadScreen bar = LevelBar();
        bar.CanClick = [&c] { return c.canClick; };
        bar.OpenThemePanel = Opener("theme");
        bar.OpenStorePanel = Opener("store");
        bar.OpenSettingPanel = Opener("settings");
        Node& screen = MakeBarScreen();
        HeadManager& head = screen.AddComponent<HeadManager>(bar);
        // Set after the bar has been built, so the gate has to read the current state at the press
        // and not a copy from its creation.
        isGuide = c.guide;
        boardOn = c.board;
        opened.clear();
        // Cleared just before the press, so that whatever is recorded afterwards comes from this
        // press alone.
        analytics.Events.clear();
        AudioManager::Get().ClearRequests();

        PressButton(head, c.press);

        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        // An ignored press must leave no trace at all: no panel, no event and no sound.
        EXPECT_EQ(analytics.Events.empty(), !c.opens);
        EXPECT_EQ(Sounds().empty(), !c.opens);
        // An opened panel holds board input until it closes; an ignored press leaves it alone.
        EXPECT_EQ(boardOn, c.opens ? false : c.board);
        // The bar is destroyed and a frame is run before the next case builds its own.
        screen.Destroy();
        Step();
    }
}

TEST_F(HeadButtons, EachButtonLogsPlaysAndOpensItsPanelUnderThePanelParent) {
    StartWorld();
    SetLevel(2);
    HeadScreen bar = LevelBar();
    bar.OpenThemePanel = Opener("theme");
    bar.OpenStorePanel = Opener("store");
    bar.OpenSettingPanel = Opener("settings");
    Node& screen = MakeBarScreen();
    // The second argument becomes the first part of the event names, as in "header:click:store".
    // The theme event does not use it and starts with "theme".
    HeadManager& head = screen.AddComponent<HeadManager>(bar, "header");

    struct Case {
        Press press;
        bool levelEnd;
        const char* event;
        const char* panel;
    };
    // The coin press appears twice because the level-end screen changes its event name:
    // "settlement" takes the place of the bar's "header", while the panel stays the same.
    for (const Case& c : {Case{Press::Theme, false, "theme:click:open", "theme"},
                          Case{Press::Coin, false, "header:click:store", "store"},
                          Case{Press::Coin, true, "settlement:click:store", "store"},
                          Case{Press::Setting, false, "header:click:setting", "settings"}}) {
        SCOPED_TRACE(c.event);
        // The opener only records the call, so no panel closes and gives input back. It has to be
        // switched on again for each press.
        boardOn = true;
        levelEndShown = c.levelEnd;
        analytics.Events.clear();
        opened.clear();
        openedUnder.clear();
        AudioManager::Get().ClearRequests();
        PressButton(head, c.press);
        ASSERT_EQ(analytics.Events.size(), 1u);
        EXPECT_EQ(analytics.Events[0].Name, c.event);
        // The event carries the level chosen with SetLevel(2) above.
        EXPECT_EQ(LevelIdOf(analytics.Events[0]), 2);
        EXPECT_EQ(Sounds(), std::vector<int>{static_cast<int>(AudioEffect::DialogIn)});
        EXPECT_EQ(opened, std::vector<std::string>{c.panel});
        // Compares node addresses, so a panel opened under some other node fails even if it is the
        // right panel.
        EXPECT_EQ(openedUnder, std::vector<Node*>{head.PanelParent.Get()});
    }
}

TEST_F(HeadButtons, BoosterShortOfCoinsOpensTheStoreWithoutAStoreClick) {
    StartWorld();
    HeadScreen bar = LevelBar();
    bar.OpenStorePanel = Opener("store");
    HeadManager& head = MakeBarScreen().AddComponent<HeadManager>(bar);
    // With false the store opens all the same, but no event is logged, so a booster that sends the
    // player there is not counted as a store click.
    head.OnCoinButtonClick(false);
    EXPECT_EQ(opened, std::vector<std::string>{"store"});
    EXPECT_TRUE(analytics.Events.empty());
}

TEST_F(HeadButtons, PanelNotInTheBuildGivesBoardInputBack) {
    StartWorld();
    HeadManager& head = MakeBarScreen().AddComponent<HeadManager>(LevelBar());
    for (Press press : {Press::Theme, Press::Coin, Press::Setting}) {
        boardOn = true;
        PressButton(head, press);
        // No panel is there to return board input when it closes, so the bar has to do it.
        // Otherwise the board would stay blocked after the press.
        EXPECT_TRUE(boardOn);
    }
    // The click is logged even when no panel comes up.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"theme:click:open", "header:click:store",
                                                      "header:click:setting"}));
}

TEST_F(HeadButtons, ReturnButtonLeavesForItsScreenWithoutTheGate) {
    StartWorld();
    HeadScreen bar = LevelBar();
    bar.ReturnScreen = "LoadScene";
    isGuide = true;  // the gate is not the return button's
    Node& screen = MakeBarScreen();
    screen.AddComponent<HeadManager>(bar, "login");
    // Clicks the button in the layout and not a method of the bar, so this also checks that the
    // bar has attached itself to the button.
    Bind<Button>(screen, "ReturnButton").Click();
    EXPECT_EQ(loads, std::vector<std::string>{"LoadScene"});
    EXPECT_EQ(EventNames(), std::vector<std::string>{"login:click:back"});
    EXPECT_EQ(Sounds(), std::vector<int>{static_cast<int>(AudioEffect::Button)});
}

TEST_F(HeadButtons, ReturnButtonOfAnotherOwnerIsLeftAlone) {
    StartWorld();
    HeadScreen bar = LevelBar();
    // With this off the bar does not react to the button: a click neither loads a screen nor logs
    // an event.
    bar.BarReturnButton = false;
    Node& screen = MakeBarScreen();
    screen.AddComponent<HeadManager>(bar);
    Bind<Button>(screen, "ReturnButton").Click();
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(analytics.Events.empty());
}

TEST_F(HeadButtons, BarShowsBalanceTintAndThemeBadge) {
    StartWorld();
    data->AddCoinCount(75);
    // A stored 1 shows the badge on the theme button and a stored 0 hides it.
    prefs->SetInt("skinbuttonisshowtips", 1);
    Node& screen = MakeBarScreen(false);
    HeadManager& head = screen.AddComponent<HeadManager>(LevelBar());
    EXPECT_EQ(head.ReturnButton, nullptr);  // absent buttons are skipped
    Step();                                 // the bar's own start fills it in

    // Read back from the data and not assumed to be 75, so the test does not depend on the balance
    // the world starts with.
    const int32_t coins = data->GetCoinCount();
    EXPECT_EQ(head.CoinText->Text(), std::to_string(coins));
    const Color system = ColorManager::Current().GetCurrentSystemColor();
    for (ImageView* button : {head.ThemeButton, head.SettingButton, head.StoreButton}) {
        EXPECT_EQ(button->color, system);
    }
    EXPECT_TRUE(head.ThemeTips->ActiveSelf());

    // The theme press switches the badge off for good.
    head.OnThemeButtonClick();
    EXPECT_FALSE(head.ThemeTips->ActiveSelf());
    EXPECT_EQ(prefs->GetInt("skinbuttonisshowtips", -1), 0);
    // Filling in the bar again reads the stored value. If the press had only hidden the node, the
    // badge would come back here.
    head.InitHeadInfo(false);
    EXPECT_FALSE(head.ThemeTips->ActiveSelf());

    data->AddCoinCount(5);
    // No frame runs before the check, so this call itself has to write the new balance into the
    // text.
    head.RefreshCoinDoveText();
    EXPECT_EQ(head.CoinText->Text(), std::to_string(coins + 5));
}

TEST_F(HeadButtons, StartScreenBarWaitsForTheEntrance) {
    StartWorld();
    data->AddCoinCount(30);
    LoadScene& scene = OpenStartScreen();
    HeadScreen bar = StartScreenHead();
    bar.OpenStorePanel = Opener("store");
    HeadManager& head = scene.GetNode().AddComponent<HeadManager>(bar, "login");
    Step();
    EXPECT_EQ(head.CoinText->Text(), std::to_string(data->GetCoinCount()));
    EXPECT_EQ(head.ReturnButton != nullptr, true);  // present in the layout, hidden

    // Only one frame has passed, so the entrance is still running and the press is ignored.
    head.OnCoinButtonClick(true);
    EXPECT_TRUE(opened.empty());
    // Goes 0.1 seconds past the entrance, after which the same press is accepted. The single
    // "store" entry below also shows that the earlier press was dropped and not kept for later.
    StepSeconds(LoadScene::EntranceSeconds + 0.1f);
    head.OnCoinButtonClick(true);
    EXPECT_EQ(opened, std::vector<std::string>{"store"});
    // Looks at the last event only, so others logged earlier on the start screen do not matter.
    EXPECT_EQ(EventNames().back(), "login:click:store");
}

}  // namespace
}  // namespace lp::test
