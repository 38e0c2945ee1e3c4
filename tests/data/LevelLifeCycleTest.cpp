// The level in progress: first start, resume, Refresh, next level, the builder's bound and the
// mending of a saved level that cannot be used.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include "data/LayoutCheck.h"

#include "data/StateWorld.h"
#include "platform/Log.h"

namespace lp::test {
namespace {

// Tells whether the shown layout, or with prepared the one kept in the R members for the next
// Refresh, passes the layout check. Both are checked against the words of LevelInfo, which must be
// set because it is dereferenced here.
bool IsSound(const CurrentLevelData& level, bool prepared) {
    const auto& words = level.LevelInfo->LevelWords;
    const auto problems =
        prepared
            ? CheckLayout(
                  {words, level.RGridSizeX, level.RGridSizeY, level.RWordsInfo, level.RLettersInfo},
                  1)
            : CheckLayout(
                  {words, level.GridSizeX, level.GridSizeY, level.WordsInfo, level.LettersInfo}, 1);
    return problems.empty();
}

// A builder whose n-th layout puts word k on row (k + n) % count: every call differs.
LayoutBuilder RotatingBuilder(int& calls) {
    // The counter is captured by reference, so it must live as long as the builder is called.
    return [&calls](const std::vector<std::string>& words) {
        ++calls;
        std::vector<std::string> rows(words.size());
        // The counter has already gone up, so three words get shifts of 1, 2, 0 and then 1 again:
        // neighbouring calls differ, but the fourth repeats the first. An empty word list would
        // divide by zero.
        const std::size_t shift = static_cast<std::size_t>(calls) % words.size();
        for (std::size_t k = 0; k < words.size(); ++k) {
            // With three words and a shift of 1, word 0 goes to row 1, word 1 to row 2 and word 2
            // to row 0.
            rows[(k + shift) % words.size()] = words[k];
        }
        LevelGrideInfo rotated = RowLevel(0, rows);
        LevelGrideInfo layout;
        layout.LevelWords = words;
        layout.GridSizeX = rotated.GridSizeX;
        layout.GridSizeY = rotated.GridSizeY;
        for (std::size_t k = 0; k < words.size(); ++k) {
            // RowLevel was given the words in row order, so they are put back into level order
            // here. The check compares placed word n with level word n and expects LettersInfo to
            // follow the same order.
            layout.WordsInfo.push_back(rotated.WordsInfo[(k + shift) % words.size()]);
            for (const LetterInfo& letter : layout.WordsInfo.back().Letters) {
                layout.LettersInfo.push_back(letter);
            }
        }
        return std::optional<LevelGrideInfo>(layout);
    };
}

class LevelLifeCycle : public StateWorld {};

TEST_F(LevelLifeCycle, FirstStartShowsTheAuthoredLayoutAndPreparesAGeneratedOne) {
    Start();
    const CurrentLevelData& level = data->CurrentLevel;
    const LevelGrideInfo authored = FixtureLevels().LevelGrids[0];
    ASSERT_TRUE(level.LevelInfo);
    EXPECT_EQ(*level.LevelInfo, authored);
    EXPECT_EQ(level.LevelId, 1);
    EXPECT_EQ(level.WordsInfo, authored.WordsInfo);
    EXPECT_EQ(level.LettersInfo, authored.LettersInfo);
    EXPECT_EQ(level.CombomNum, -2);
    EXPECT_TRUE(level.FinalWords.empty());
    // The generated layout is checked for soundness only, since its exact cells are up to the
    // builder.
    EXPECT_TRUE(IsSound(level, true));
    // The first start has already saved the record, before any word is found.
    EXPECT_EQ(SavedLevelText(), CurrentLevelDataToText(level));
    EXPECT_EQ(data->CurrentLevelJson(), ParseJson(SavedLevelText(), "saved level"));

    // A cold start runs the load twice: the second finds the saved record.
    const CurrentLevelData before = level;
    data->InitGameInfo();
    EXPECT_EQ(data->CurrentLevel, before);
}

TEST_F(LevelLifeCycle, ARestartResumesEverythingOfTheLevel) {
    Start();
    const CurrentLevelData& level = data->CurrentLevel;
    // Refreshing first means that the restart has to bring back a layout that was swapped in,
    // together with the newly prepared one.
    data->RefreshGridEvent();
    EXPECT_FALSE(data->AddFinalWord("CAT", 2, 0, false));
    data->SetCurrentWordData();  // tracing saves a traced word itself
    data->UseMagicLetterDrop(level.WordsInfo[1].Letters[0]);
    data->UseMagicLetterDrop(level.WordsInfo[1].Letters[1]);
    data->UseHintWordDrop("PIG");
    // This is a copy, while level refers to the live record. After Restart the record is read
    // through data again.
    const CurrentLevelData before = level;

    Restart();
    EXPECT_EQ(data->CurrentLevel, before);
    EXPECT_EQ(data->CurrentLevel.FinalWords, std::vector<std::string>{"CAT"});
    EXPECT_EQ(data->CurrentLevel.LinkColor, std::vector<int32_t>{2});
    EXPECT_EQ(data->CurrentLevel.HintWord, "PIG");
    EXPECT_EQ(data->CurrentLevel.MaigicLetters.size(), 2u);

    data->ClearMagicLetterDrop();
    // An empty hint word ends the hint, and it comes back from the save as an empty string, not as
    // null.
    data->UseHintWordDrop("");
    Restart();
    EXPECT_TRUE(data->CurrentLevel.MaigicLetters.empty());
    EXPECT_EQ(data->CurrentLevel.HintWord, "");
}

TEST_F(LevelLifeCycle, RefreshShowsThePreparedLayoutAndPreparesTheNext) {
    int calls = 0;
    // The builder must be set before Start, because starting already prepares the first generated
    // layout.
    builder = RotatingBuilder(calls);
    Start();
    CurrentLevelData& level = data->CurrentLevel;
    EXPECT_FALSE(data->AddFinalWord("DOG", 1, 0, false));
    // Copied because the Refresh below replaces the prepared layout after making it the shown one.
    const auto firstPrepared = level.RWordsInfo;

    data->RefreshGridEvent();
    EXPECT_EQ(level.WordsInfo, firstPrepared);
    const auto secondPrepared = level.RWordsInfo;
    // This holds because two calls in a row to the rotating builder use different shifts.
    EXPECT_NE(secondPrepared, firstPrepared);

    data->RefreshGridEvent();
    EXPECT_EQ(level.WordsInfo, secondPrepared);
    EXPECT_NE(level.RWordsInfo, secondPrepared);
    EXPECT_TRUE(IsSound(level, false));
    EXPECT_TRUE(IsSound(level, true));
    // Found words belong to the level and not to its layout, so they outlast both refreshes.
    EXPECT_EQ(level.FinalWords, std::vector<std::string>{"DOG"});
    EXPECT_EQ(SavedLevelText(), CurrentLevelDataToText(level));
}

TEST_F(LevelLifeCycle, FoundWordsCompleteTheLevelAndMagicWordsSaveAtOnce) {
    Start();
    EXPECT_FALSE(data->AddFinalWord("CAT", 0, 0, false));
    // The searched text is how the saved FinalWords list would end if CAT had been written.
    EXPECT_EQ(SavedLevelText().find("\"CAT\"]"), std::string::npos);  // not saved yet
    EXPECT_FALSE(data->AddFinalWord("PIG", 1, 1, true));
    // Passing true as the last argument saves the whole record, so CAT, held only in memory until
    // now, is written along with PIG.
    EXPECT_NE(SavedLevelText().find("\"FinalWords\":[\"CAT\",\"PIG\"]"), std::string::npos);
    // The result is true only now, when the last of the three words is found.
    EXPECT_TRUE(data->AddFinalWord("DOG", 2, 2, false));
    EXPECT_EQ(data->CurrentLevel.CombomNum, 2);
}

TEST_F(LevelLifeCycle, NextLevelThenTheLastLevelReportsIsOver) {
    Start();
    // Starts as true so that the check below proves the call sets it to false.
    bool isOver = true;
    data->RefreshLevelInfo(isOver);
    EXPECT_FALSE(isOver);
    EXPECT_EQ(data->GetCurrentLevel(), 2);
    EXPECT_EQ(data->CurrentLevel.LevelInfo, FixtureLevels().LevelGrids[1]);
    EXPECT_EQ(SavedLevelText(), CurrentLevelDataToText(data->CurrentLevel));

    data->RefreshLevelInfo(isOver);
    EXPECT_FALSE(isOver);
    EXPECT_EQ(data->GetCurrentLevel(), 3);
    // A found word gives the last level some progress, which the refused step forward must leave
    // as it is.
    data->AddFinalWord("RED", 0, 0, false);
    const CurrentLevelData last = data->CurrentLevel;
    data->RefreshLevelInfo(isOver);
    EXPECT_TRUE(isOver);
    EXPECT_EQ(data->GetCurrentLevel(), 3);
    EXPECT_EQ(data->CurrentLevel, last);
}

TEST_F(LevelLifeCycle, ABuilderThatNeverSucceedsDoesNotHang) {
    int calls = 0;
    // An empty optional is how a builder says that it found no layout.
    builder = [&calls](const std::vector<std::string>&) {
        ++calls;
        return std::optional<LevelGrideInfo>();
    };
    Start();
    // One first try and RefreshGridAttempts further ones, then the search ends.
    EXPECT_EQ(calls, 1 + DataManager::RefreshGridAttempts);
    const CurrentLevelData& level = data->CurrentLevel;
    const LevelGrideInfo authored = FixtureLevels().LevelGrids[0];
    // With no generated layout to be had, the authored one is prepared in its place.
    EXPECT_EQ(level.RWordsInfo, authored.WordsInfo);
    EXPECT_EQ(level.RLettersInfo, authored.LettersInfo);
    EXPECT_EQ(SavedLevelText(), CurrentLevelDataToText(level));

    // Set back to zero so that the Refresh is counted apart from the start.
    calls = 0;
    data->RefreshGridEvent();
    EXPECT_EQ(calls, 1 + DataManager::RefreshGridAttempts);
    // Refresh shows the prepared layout, which was the authored one, so the board looks the same
    // as before.
    EXPECT_EQ(level.WordsInfo, authored.WordsInfo);
    bool isOver = true;
    data->RefreshLevelInfo(isOver);
    EXPECT_FALSE(isOver);
    EXPECT_EQ(data->CurrentLevel.LevelId, 2);
}

TEST_F(LevelLifeCycle, GetRefreshGridMakesTheGivenRecordCurrent) {
    Start();
    // Only the level, its number and a found word are filled in; the prepared layout checked below
    // has to come from the call.
    CurrentLevelData other;
    other.LevelInfo = FixtureLevels().LevelGrids[2];
    other.LevelId = 3;
    other.FinalWords = {"TAN"};
    EXPECT_TRUE(data->GetRefreshGrid(*other.LevelInfo, other));
    EXPECT_EQ(data->CurrentLevel.FinalWords, other.FinalWords);
    EXPECT_TRUE(IsSound(data->CurrentLevel, true));
    EXPECT_EQ(SavedLevelText(), CurrentLevelDataToText(data->CurrentLevel));
}

// A saved level that cannot be used is logged and rebuilt from the level the player is on.
TEST_F(LevelLifeCycle, AnUnusableSavedLevelIsRebuiltFromTheStoredLevelNumber) {
    CurrentLevelData offGrid;
    offGrid.LevelInfo = FixtureLevels().LevelGrids[0];
    offGrid.GridSizeX = 3;
    offGrid.GridSizeY = 3;
    offGrid.WordsInfo = offGrid.LevelInfo->WordsInfo;
    offGrid.LettersInfo = offGrid.LevelInfo->LettersInfo;
    // The third letter goes to column 7 of a grid 3 wide, and its LettersInfo copy goes with it so
    // that the two lists agree. The prepared layout stays sound, so the shown one alone must be
    // enough to refuse the record.
    offGrid.WordsInfo[0].Letters[2].LetterPosX = 7;
    offGrid.LettersInfo[2].LetterPosX = 7;
    offGrid.RGridSizeX = 3;
    offGrid.RGridSizeY = 3;
    offGrid.RWordsInfo = offGrid.LevelInfo->WordsInfo;
    offGrid.RLettersInfo = offGrid.LevelInfo->LettersInfo;

    struct Case {
        std::string name;
        std::string savedText;
        int64_t storedLevel;  // 0: none stored
        int32_t expectedLevelId;
    };
    // The saved text is unusable in each case but the last, so the stored number decides the
    // level. It is brought into the list of three: 37 gives level 3 and -3 gives level 1.
    const Case cases[] = {
        {"not JSON", "{\"LevelId\": 2, \"LevelInfo\": ", 2, 2},
        {"wrong member type", "{\"GridSizeX\": \"wide\"}", 2, 2},
        {"no level in it", "{}", 3, 3},
        {"a letter off the grid", CurrentLevelDataToText(offGrid), 2, 2},
        {"level number past the list", "[1,2", 37, 3},
        {"level number below one", "[1,2", -3, 1},
        {"a number too large for a double", "{\"LevelId\": 1e999}", 2, 2},
        {"never played", "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(false);
        // Removes what the case before stored. The new values must be in place before
        // OnFirstActive reads them.
        prefs->DeleteAll();
        prefs->SetString("Englishgamecurrentlevelworddata", c.savedText);
        if (c.storedLevel != 0) {
            prefs->SetInt("Englishcurrentgamelevelnum", c.storedLevel);
        }
        std::vector<std::string> warnings;
        // The sink writes into a local vector, so the previous sink has to be put back before that
        // vector goes away. No check that can leave the test early may stand between the two
        // calls.
        const LogSink previous = SetLogSink([&warnings](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Warning) {
                warnings.emplace_back(line);
            }
        });
        data->OnFirstActive();
        SetLogSink(previous);

        // Stops the test here if there is no level, as the lines below dereference it.
        ASSERT_TRUE(data->CurrentLevel.LevelInfo);
        EXPECT_EQ(data->CurrentLevel.LevelId, c.expectedLevelId);
        EXPECT_EQ(data->CurrentLevel.LevelInfo->LevelId, c.expectedLevelId);
        EXPECT_TRUE(data->CurrentLevel.FinalWords.empty());
        EXPECT_EQ(SavedLevelText(), CurrentLevelDataToText(data->CurrentLevel));
        // A level number outside the list is written back inside it.
        EXPECT_EQ(prefs->GetInt("Englishcurrentgamelevelnum", 1), c.expectedLevelId);
        // A player without a save is the normal first start and must not cause a warning.
        if (c.savedText.empty()) {
            EXPECT_TRUE(warnings.empty());
        } else {
            ASSERT_FALSE(warnings.empty());
            EXPECT_NE(warnings.back().find("Englishgamecurrentlevelworddata"), std::string::npos)
                << warnings.back();
        }
        Stop();
    }
}

TEST_F(LevelLifeCycle, ASavedLevelKeepsOnlyItsOwnFoundWordsAndCountersStayInRange) {
    Start();
    CurrentLevelData level = data->CurrentLevel;
    level.FinalWords = {"CAT", "ZEBRA", "cat", "PIG", "DOG"};  // one stranger, one twice
    // Colours belong to words by position. Dropping ZEBRA at 1 and the repeated cat at 2, which
    // matches CAT despite its case, leaves colours 0, 3 and 4.
    level.LinkColor = {0, 1, 2, 3, 4};
    // An absurd combo number in the save is brought down to 3 on loading.
    level.CombomNum = std::numeric_limits<int32_t>::max();
    prefs->SetString("Englishgamecurrentlevelworddata", CurrentLevelDataToText(level));
    Restart();
    EXPECT_EQ(data->CurrentLevel.FinalWords, (std::vector<std::string>{"CAT", "PIG", "DOG"}));
    EXPECT_EQ(data->CurrentLevel.LinkColor, (std::vector<int32_t>{0, 3, 4}));
    EXPECT_EQ(data->CurrentLevel.CombomNum, 3);
    EXPECT_EQ(SavedLevelText(), CurrentLevelDataToText(data->CurrentLevel));

    // Stored counters at the integer limit stay there instead of wrapping.
    constexpr int64_t Max = std::numeric_limits<int32_t>::max();
    prefs->SetInt("gamecoinnum", Max);
    prefs->SetInt("Englishextracount", Max);
    prefs->SetInt("Englishextralevel", Max);
    data->AddCoinCount(50);
    data->AddExtraCount();
    data->ClearExtraCount();
    EXPECT_EQ(data->GetCoinCount(), Max);
    EXPECT_EQ(prefs->GetInt("Englishextralevel"), Max);
    // The size of the bonus meter is still a sensible positive number with the meter level at its
    // limit.
    EXPECT_GE(data->ExtraFullCount, 15);
}

}  // namespace
}  // namespace lp::test
