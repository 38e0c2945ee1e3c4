// The level list as the game plays it: levels found without reading them, each read and
// checked on first use, a broken one named when it is met, and the whole check on demand.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/ContentLoader.h"
#include "data/LevelList.h"
#include "data/LevelRecordsJson.h"
#include "data/StateWorld.h"

namespace lp::test {
namespace {

using ::testing::HasSubstr;

std::string LevelText(const LevelGrideInfo& level) {
    return ToJson(level).dump();
}

std::string ContentErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ContentError& error) {
        return error.what();
    }
    return "no error";
}

// A broken last level shows that a list was scanned, not read whole: opening it does not stop.
TEST(LevelList, FindsEveryLevelOfEachFormAndReadsItAsTheWholeFileDoes) {
    const WordData fixture = FixtureLevels();
    std::string all;
    for (const LevelGrideInfo& level : fixture.LevelGrids) {
        all += LevelText(level) + ",\n  ";
    }
    all += " {\"LevelId\": 4} ";
    // Members around the list, strings holding brackets, quotes and backslashes, and spacing.
    for (const std::string& text :
         {"{\"LevelGrids\": [" + all + "]}", "[" + all + "]", " \n[ " + all + " ]\n",
          "{\"Note\": \"[{\\\"}]\", \"Path\": \"a\\\\\", \"Version\": [1, {\"a\": null}], "
          "\"LevelGrids\":[" +
              all + "], \"End\": true}"}) {
        SCOPED_TRACE(text.substr(0, 60));
        const WordData whole = WordDataFromText(text, "levels.json");
        const LevelList list(text, "levels.json");
        ASSERT_EQ(list.Count(), 4u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(list.Level(i), whole.LevelGrids[i]);
        }
        EXPECT_THAT(ContentErrorOf([&] { (void)list.Level(3); }), HasSubstr("level 4"));
    }
}

TEST(LevelList, ABrokenLevelIsNamedWhenItIsMetAndByTheWholeCheck) {
    WordData levels = FixtureLevels();
    levels.LevelGrids[2].LettersInfo[0].LetterPosX = 9;  // off the grid
    const std::string layoutBroken = ToJson(levels).dump(2);
    const std::string typeBroken =
        "[" + LevelText(levels.LevelGrids[0]) + ", {\"LevelId\": 2, \"GridSizeX\": \"3\"}]";
    const std::string syntaxBroken =
        "{\"LevelGrids\": [\n" + LevelText(levels.LevelGrids[0]) + ",\n{\"LevelId\": 2,, }\n]}";
    struct Case {
        const std::string& text;
        std::size_t broken;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {layoutBroken, 2, {"levels.json: level 3", "(LevelGrids[2])"}},
        {typeBroken, 1, {"levels.json: LevelGrids[1].GridSizeX", "expected"}},
        {syntaxBroken, 1, {"levels.json: LevelGrids[1]: not valid JSON", "line 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const LevelList list(c.text, "levels.json");
        EXPECT_EQ(list.Level(0).LevelId, 1);  // the levels before it play
        const std::string met = ContentErrorOf([&] { (void)list.Level(c.broken); });
        const std::string whole = ContentErrorOf([&] { list.CheckAll(); });
        for (const std::string& part : c.expected) {
            EXPECT_THAT(met, HasSubstr(part));
            EXPECT_THAT(whole, HasSubstr(part));
        }
        EXPECT_EQ(ContentErrorOf([&] { (void)list.Level(c.broken); }), met) << "asked again";
    }
}

class LevelListInPlay : public StateWorld {};

// A broken next level stops the game with a clear error and the player still on the level
// just finished, so that a fixed list continues from there.
TEST_F(LevelListInPlay, ABrokenNextLevelKeepsThePlayerOnTheFinishedOne) {
    WordData levels = FixtureLevels();
    levels.LevelGrids[1].GridSizeY = 0;
    WriteWordDataFile(contentDir / "languages" / "English" / "levels.json", levels);
    Start();
    ASSERT_EQ(data->GetCurrentLevel(), 1);
    const std::string saved = SavedLevelText();
    bool isOver = false;
    EXPECT_THAT(ContentErrorOf([&] { data->RefreshLevelInfo(isOver); }),
                HasSubstr("English/levels.json: level 2"));
    EXPECT_EQ(data->GetCurrentLevel(), 1);
    EXPECT_EQ(SavedLevelText(), saved);
}

}  // namespace
}  // namespace lp::test
