/*
 * Checks that level records turn into JSON text and back without loss, first in memory and then
 * through files. The helpers build a level with Cyrillic and Latin words, which the tests write,
 * read again and compare as whole records. Other tests fix the exact text of a save and the values
 * that missing members keep. Bad input has to raise a JsonError that names the member or the file
 * at fault.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/LevelRecordsJson.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

// Each letter carries the word it belongs to, so the word is repeated in every call.
LetterInfo Letter(const std::string& word, const std::string& letter, int x, int y) {
    return LetterInfo{word, letter, x, y};
}

// The kind comes last here, though it is the second member of the record, so that most calls can
// leave it out.
WordInfo Word(const std::string& word, std::vector<LetterInfo> letters, int kind = 0) {
    return WordInfo{word, kind, std::move(letters)};
}

// The plain members get values other than their initial ones, so that one lost on the way through
// JSON shows up in the comparison.
LevelGrideInfo SampleLevel() {
    LevelGrideInfo level;
    level.LevelId = 12;
    level.ExcelId = 1012;
    level.LevelTitle = "Лес";
    level.LevelReward = 3;
    level.LevelWords = {"КОТ", "OX"};
    level.GridSizeX = 3;
    level.GridSizeY = 2;
    level.WordsInfo = {
        Word("КОТ", {Letter("КОТ", "К", 0, 0), Letter("КОТ", "О", 1, 0), Letter("КОТ", "Т", 2, 0)},
             5),
        Word("OX", {Letter("OX", "O", 1, 1), Letter("OX", "X", 0, 1)})};
    // КОТ fills entries 0 to 2, so entry 3 is the O of OX, which the round trip test relies on.
    for (const WordInfo& word : level.WordsInfo) {
        level.LettersInfo.insert(level.LettersInfo.end(), word.Letters.begin(), word.Letters.end());
    }
    return level;
}

TEST(LevelRecordsJson, FreshLevelInProgressHasItsInitialValuesInMemberOrder) {
    // Comparing the exact text fixes the order of the members too. A string or level that is not
    // set is written as null, an empty list as [].
    EXPECT_EQ(CurrentLevelDataToText(CurrentLevelData{}),
              R"({"LevelId":0,"LevelInfo":null,"GridSizeX":0,"GridSizeY":0,"WordsInfo":[],)"
              R"("LettersInfo":[],"CombomNum":-2,"HintWord":null,"MaigicLetters":[],)"
              R"("LinkColor":[],"FinalWords":[],"RGridSizeX":0,"RGridSizeY":0,"RWordsInfo":[],)"
              R"("RLettersInfo":[]})");
    EXPECT_EQ(ToJson(LevelGrideInfo{}).dump(),
              R"({"LevelId":0,"ExcelId":0,"LevelTitle":null,"LevelReward":0,"LevelWords":[],)"
              R"("GridSizeX":0,"GridSizeY":0,"WordsInfo":[],"LettersInfo":[]})");
    EXPECT_EQ(ToJson(WordInfo{}).dump(), R"({"Word":null,"KindIndex":0,"Letters":[]})");
    EXPECT_EQ(ToJson(LetterInfo{}).dump(),
              R"({"Word":null,"WordLetter":null,"LetterPosX":0,"LetterPosY":0})");
}

TEST(LevelRecordsJson, LevelInProgressSurvivesASaveAndReload) {
    CurrentLevelData current;
    current.LevelInfo = SampleLevel();
    current.LevelId = current.LevelInfo->LevelId;
    current.GridSizeX = 3;
    current.GridSizeY = 2;
    current.WordsInfo = current.LevelInfo->WordsInfo;
    current.LettersInfo = current.LevelInfo->LettersInfo;
    current.CombomNum = 1;
    current.MaigicLetters = {current.LettersInfo[3]};
    current.LinkColor = {4};
    current.FinalWords = {"КОТ"};
    // The prepared layout differs from the shown one in size and words, so mixing up the two sets
    // of members would be noticed. It lacks a word of the level, which is no obstacle, as reading
    // the text does not check layouts.
    current.RGridSizeX = 2;
    current.RGridSizeY = 3;
    current.RWordsInfo = {Word("OX", {Letter("OX", "O", 0, 2), Letter("OX", "X", 1, 2)})};
    current.RLettersInfo = current.RWordsInfo[0].Letters;

    const std::string text = CurrentLevelDataToText(current);
    const CurrentLevelData back = CurrentLevelDataFromText(text);
    EXPECT_EQ(back, current);
    // HintWord was never set and must come back as null; the end of the test shows that an empty
    // string is kept apart from that.
    EXPECT_FALSE(back.HintWord.has_value());

    // A letter shared by WordsInfo and LettersInfo is written in both places.
    const Json json = Json::parse(text);
    EXPECT_EQ(json["WordsInfo"][1]["Letters"][0], json["LettersInfo"][3]);
    EXPECT_EQ(json["LevelInfo"]["WordsInfo"][0]["KindIndex"], 5);

    current.HintWord = "";
    EXPECT_EQ(CurrentLevelDataFromText(CurrentLevelDataToText(current)).HintWord, "");
}

// The saved text is written member by member; it must stay exactly the text of the record's
// JSON tree, so saves of every version read the same, whatever the strings hold.
TEST(LevelRecordsJson, SavedTextIsTheRecordsCompactJson) {
    // The last five texts are not valid UTF-8. The others cover an empty string, characters that
    // JSON must escape and characters of several bytes.
    const char* const texts[] = {"КОТ",
                                 "",
                                 "a\"b\\c/d",
                                 "tab\there\nline\r\b\f\x01\x1f",
                                 "日本語",
                                 "\xF0\x9F\x98\x80",
                                 "bad\xC3",
                                 "\xFF\xFEx",
                                 "\xE0\x80\x80",
                                 "\xED\xA0\x80",
                                 "\xF4\x90\x80\x80"};
    for (const char* word : texts) {
        SCOPED_TRACE(word);
        CurrentLevelData current;
        current.LevelInfo = SampleLevel();
        current.LevelInfo->LevelTitle = word;
        current.WordsInfo = current.LevelInfo->WordsInfo;
        current.LettersInfo = current.LevelInfo->LettersInfo;
        current.LettersInfo[0].Word = word;
        current.HintWord = word;
        current.FinalWords = {word, "КОТ"};
        current.LinkColor = {-7, 0, 2147483647};
        // The smallest 32-bit integer is written as a subtraction because 2147483648 by itself
        // does not fit a 32-bit int.
        current.CombomNum = -2147483647 - 1;
        current.RWordsInfo = current.WordsInfo;
        current.RLettersInfo = current.LettersInfo;
        // An indent of -1 gives compact text. The replace handler puts the replacement character
        // where bytes are invalid; the default handler would throw on them.
        EXPECT_EQ(CurrentLevelDataToText(current),
                  ToJson(current).dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

TEST(LevelRecordsJson, ReadingKeepsInitialValuesForMissingMembersAndNamesBadOnes) {
    // 3.0 is accepted for an integer member because it is a whole number, while 2.5 is refused in
    // the cases below.
    const CurrentLevelData sparse = CurrentLevelDataFromText(R"({"LevelId": 4, "GridSizeX": 3.0})");
    EXPECT_EQ(sparse.LevelId, 4);
    EXPECT_EQ(sparse.GridSizeX, 3);
    EXPECT_EQ(sparse.CombomNum, -2);
    EXPECT_FALSE(sparse.LevelInfo.has_value());

    struct Case {
        const char* text;
        const char* named;
    };
    // The error must give the full path to the bad value, with list positions. 4294967296 is 2 to
    // the power of 32 and does not fit a 32-bit member. A null is refused inside FinalWords,
    // although HintWord may be null.
    const Case cases[] = {
        {R"({"LevelInfo": {"WordsInfo": [{"Letters": [{"LetterPosX": "2"}]}]}})",
         "LevelInfo.WordsInfo[0].Letters[0].LetterPosX"},
        {R"({"CombomNum": 2.5})", "CombomNum"},
        {R"({"RGridSizeX": 4294967296})", "RGridSizeX"},
        {R"({"HintWord": 3})", "HintWord"},
        {R"({"FinalWords": ["A", null]})", "FinalWords[1]"},
        {R"({"LinkColor": {}})", "LinkColor"},
        {R"({"LevelId": 1)", "not valid JSON"},
        {R"([1, 2])", "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            CurrentLevelDataFromText(c.text);
            // Reached only if the bad text was read without an error.
            ADD_FAILURE() << "no error";
        } catch (const JsonError& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
}

class LevelFileTest : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running without a folder.
    void SetUp() override { ASSERT_FALSE(directory.empty()); }

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const auto path = directory / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anyone reads it.
        std::ofstream(path) << text;
        return path;
    }

    test::TempFolder folder{"letterpath-records"};
    // Members are initialised in the order they are declared, so folder must stay above directory.
    std::filesystem::path directory = folder.Path();
};

TEST_F(LevelFileTest, LevelListsRoundTripAndErrorsNameTheFile) {
    WordData data;
    // The second level has only initial values, so a null title and empty lists make the trip
    // through the file as well.
    data.LevelGrids = {SampleLevel(), LevelGrideInfo{}};
    const auto path = directory / "English.json";
    WriteWordDataFile(path, data);
    EXPECT_EQ(ReadWordDataFile(path), data);

    // A bare array of levels reads the same way.
    const auto array = Write("array.json", "[" + ToJson(SampleLevel()).dump() + "]");
    EXPECT_EQ(ReadWordDataFile(array).LevelGrids.front(), SampleLevel());

    // A lone level object is no level list, the second text breaks off early, and the third has a
    // string where a list of words belongs.
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"single.json", ToJson(SampleLevel()).dump()},
             {"broken.json", "{\"LevelGrids\": ["},
             {"typed.json", R"({"LevelGrids": [{"LevelWords": "CAT"}]})"}}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(
            {
                try {
                    ReadWordDataFile(Write(name, text));
                } catch (const JsonError& error) {
                    // The file name is checked here and the error thrown on, because EXPECT_THROW
                    // has to see it leave the block.
                    EXPECT_NE(std::string(error.what()).find(name), std::string::npos);
                    throw;
                }
            },
            JsonError);
    }
    // A file that does not exist gives the same type of error as one with bad content.
    EXPECT_THROW(ReadWordDataFile(directory / "missing.json"), JsonError);
}

}  // namespace
}  // namespace lp
