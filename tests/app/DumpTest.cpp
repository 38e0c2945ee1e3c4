#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/Dump.h"
#include "platform/Label.h"
#include "platform/PreferenceStore.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

TEST(Dump, HasTheContractKeysInOrderWithNullsForAbsentGameParts) {
    Engine engine;
    DumpSources sources;
    const Json dump = BuildDump(engine, nullptr, sources);
    std::vector<std::string> keys;
    for (const auto& [key, value] : dump.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"scene", "gameTime", "isCanLink", "isGuide", "prefs",
                                              "level", "nodes", "board", "tip", "theme", "boosters",
                                              "hint", "guide", "rateStars", "access", "ads"}));
    EXPECT_EQ(dump["isCanLink"], false);
    EXPECT_EQ(dump["isGuide"], false);
    EXPECT_TRUE(dump["level"].is_null());
    EXPECT_TRUE(dump["board"].is_null());
    EXPECT_TRUE(dump["tip"].is_null());
    EXPECT_TRUE(dump["boosters"].is_null());
    EXPECT_TRUE(dump["hint"].is_null());
    EXPECT_TRUE(dump["guide"].is_null());
    EXPECT_TRUE(dump["rateStars"].is_null());
    EXPECT_TRUE(dump["prefs"].is_object());
    EXPECT_TRUE(dump["nodes"].is_array());
}

TEST(Dump, PrefsKeepTheirTypes) {
    test::TempFolder dir{"lpapp"};
    std::string error;
    auto prefs = PreferenceStore::Open(dir.Path() / "prefs.sqlite3", error);
    ASSERT_TRUE(prefs) << error;
    prefs->SetInt("gamecoinnum", 250);
    prefs->SetFloat("musicvolume", 0.5);
    prefs->SetString("Englishcurrentleveldata", "{\"a\":1}");

    Engine engine;
    DumpSources sources;
    const Json dump = BuildDump(engine, prefs.get(), sources);
    EXPECT_EQ(dump["prefs"], Json::parse(R"({"Englishcurrentleveldata":"{\"a\":1}",
                                             "gamecoinnum":250,"musicvolume":0.5})"));
    EXPECT_TRUE(dump["prefs"]["gamecoinnum"].is_number_integer());
}

TEST(Dump, NodesAreTheActiveOnesWithWorldCentresAndPlainText) {
    Engine engine;
    Node& screen = engine.ScreenRoot().CreateChild("GameScene");
    screen.localPosition = {360.0f, 640.0f};
    Node& bar = screen.CreateChild("TopBar");
    bar.localPosition = {0.0f, 500.0f};
    bar.scale = {2.0f, 2.0f};
    Node& coins = bar.CreateChild("CoinText");
    coins.localPosition = {50.0f, 10.0f};
    coins.AddComponent<Label>("<color=#FFD000>250</color> coins");
    Node& hidden = screen.CreateChild("Panel");
    hidden.CreateChild("Inside");
    hidden.SetActive(false);
    engine.PersistentRoot().CreateChild("Audio");

    const Json nodes = NodesJson(engine.Roots());
    EXPECT_EQ(nodes, Json::parse(R"([
        {"path":"GameScene","x":360.0,"y":640.0},
        {"path":"GameScene/TopBar","x":360.0,"y":1140.0},
        {"path":"GameScene/TopBar/CoinText","x":460.0,"y":1160.0,"text":"250 coins"},
        {"path":"Persistent/Audio","x":0.0,"y":0.0}
    ])"));
    EXPECT_EQ(DumpPath(coins, engine.Roots()), "GameScene/TopBar/CoinText");
}

TEST(DumpSources, ValuesOfADestroyedOwnerAreGone) {
    Engine engine;
    DumpSources sources;
    Node& board = engine.ScreenRoot().CreateChild("Board");
    sources.Set(
        "isCanLink", [] { return Json(true); }, &board);
    sources.Set("level", [] { return Json{{"LevelNum", 3}}; });
    EXPECT_TRUE(sources.Flag("isCanLink"));

    board.Destroy();
    EXPECT_FALSE(sources.Flag("isCanLink"));
    EXPECT_TRUE(sources.Value("isCanLink").is_null());
    EXPECT_EQ(sources.Value("level")["LevelNum"], 3);  // run-long: stays

    // A flag that is not the JSON value true reads as false.
    sources.Set("isGuide", [] { return Json(1); });
    EXPECT_FALSE(sources.Flag("isGuide"));
}

}  // namespace
}  // namespace lp
