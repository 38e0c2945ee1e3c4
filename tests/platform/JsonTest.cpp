/*
 * Checks the JSON helpers from text to value and back, the typed member readers, and reading and
 * writing files. Failures are expected as JsonError, and ErrorOf turns them into text so the tests
 * can look for the source, member or position in the message. The file tests work in a temporary
 * folder provided by their fixture.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Json.h"
#include "support/TempFolderTest.h"

namespace lp {
namespace {

// Throws the JsonError of `call` and returns its message ("" when nothing was thrown).
template <class Call>
std::string ErrorOf(Call&& call) {
    // Only JsonError is caught; an exception of another type leaves this function and fails the
    // test.
    try {
        call();
    } catch (const JsonError& error) {
        return error.what();
    }
    // The empty text contains none of the expected parts, so a call that wrongly succeeds fails
    // the check as well.
    return "";
}

TEST(Json, MembersKeepInsertionOrderThroughWriteAndRead) {
    Json record;
    // The keys are deliberately out of alphabetical order: an object that sorts its members would
    // write ExcelId before LevelId.
    record["LevelId"] = 3;
    record["ExcelId"] = 30;
    // A null member is written as null, not left out.
    record["LevelTitle"] = nullptr;
    record["Words"] = {"zeta", "alpha"};
    const std::string text = DumpJson(record);
    EXPECT_EQ(text, R"({"LevelId":3,"ExcelId":30,"LevelTitle":null,"Words":["zeta","alpha"]})");
    EXPECT_EQ(DumpJson(ParseJson(text, "record")), text);
    // Strings that are not valid UTF-8 are replaced rather than throwing at write time.
    EXPECT_EQ(DumpJson(Json("a\xFF")), "\"a\xEF\xBF\xBD\"");
}

TEST(Json, ParseErrorsNameTheSourceAndPosition) {
    const std::string message =
        ErrorOf([] { ParseJson("{\"a\": 1,\n \"b\": }", "Englishgamecurrentlevelworddata"); });
    EXPECT_NE(message.find("Englishgamecurrentlevelworddata"), std::string::npos) << message;
    EXPECT_NE(message.find("line 2"), std::string::npos) << message;
    // Empty text is an error, not a null value.
    EXPECT_NE(ErrorOf([] { ParseJson("", "empty.json"); }).find("empty.json"), std::string::npos);
    // A number too large for a double is a JSON error too, naming its source.
    EXPECT_NE(ErrorOf([] { ParseJson("{\"LevelId\": 1e999}", "levels.json"); }).find("levels.json"),
              std::string::npos);
}

TEST(Json, MemberReadersCheckPresenceTypeAndRange) {
    const Json record = ParseJson(R"({"LevelId": 7, "Whole": 4.0, "Half": 1.5, "Big": 3000000000,
        "Title": "Sea", "Hint": null, "Flag": true, "Words": ["a", "b"], "Colors": [1, 2],
        "Bad": [1, "x"], "Info": {"GridSizeX": 3}})",
                                  "test");
    EXPECT_EQ(RequireInt(record, "LevelId", "Level"), 7);
    // 4.0 has no fraction and reads as the integer 4, while 1.5 is refused in the failures below.
    EXPECT_EQ(RequireInt(record, "Whole", "Level"), 4);
    // 3000000000 is above the 32-bit limit of 2147483647, so only the 64-bit reader takes it;
    // RequireInt fails on the same member below.
    EXPECT_EQ(RequireInt64(record, "Big", "Level"), 3000000000);
    EXPECT_EQ(RequireNumber(record, "Half", "Level"), 1.5);
    EXPECT_EQ(RequireString(record, "Title", "Level"), "Sea");
    EXPECT_TRUE(RequireBool(record, "Flag", "Level"));
    EXPECT_EQ(OptionalString(record, "Title", "Level"), "Sea");
    // Null and a missing member both read as no value. A value of another type is still an error,
    // as the LevelId case below shows.
    EXPECT_EQ(OptionalString(record, "Hint", "Level"), std::nullopt);
    EXPECT_EQ(OptionalString(record, "Missing", "Level"), std::nullopt);
    EXPECT_EQ(RequireStringArray(record, "Words", "Level"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(RequireIntArray(record, "Colors", "Level"), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(RequireInt(RequireObject(record, "Info", "Level"), "GridSizeX", "Info"), 3);

    struct Failure {
        std::function<void()> call;
        const char* expected;  // part of the message
    };
    // Besides the member, a message gives the caller's context, the type or value found, or the
    // index of a bad element. "Bad[1]" is the second element, as indexes count from zero.
    const Failure failures[] = {
        {[&] { RequireInt(record, "LevelReward", "Level 7"); },
         "Level 7: member \"LevelReward\" is missing"},
        {[&] { RequireInt(record, "Title", "Level"); }, "\"Title\" is string, expected an integer"},
        {[&] { RequireInt(record, "Half", "Level"); }, "\"Half\" is 1.5"},
        {[&] { RequireInt(record, "Big", "Level"); }, "\"Big\""},
        {[&] { RequireString(record, "Hint", "Level"); }, "\"Hint\" is null, expected a string"},
        {[&] { OptionalString(record, "LevelId", "Level"); }, "expected a string or null"},
        {[&] { RequireIntArray(record, "Bad", "Level"); }, "\"Bad[1]\""},
        {[&] { RequireArray(record, "Info", "Level"); }, "expected an array"},
        {[&] { RequireInt(record["Words"], "x", "Words"); }, "Words: expected an object"},
    };
    for (const Failure& failure : failures) {
        const std::string message = ErrorOf(failure.call);
        EXPECT_NE(message.find(failure.expected), std::string::npos)
            << "expected '" << failure.expected << "' in '" << message << "'";
    }
}

TEST(Json, ReadArrayNamesTheElementInErrors) {
    const Json record = ParseJson(R"({"WordsInfo": [{"Word": "SEA"}, {"Wrd": "SUN"}]})", "test");
    // ReadArray calls this once per element and passes a context that already holds the index, so
    // handing it on unchanged is what puts "WordsInfo[1] of Level 2" into the message.
    auto readWord = [](const Json& item, const std::string& context) {
        return RequireString(item, "Word", context);
    };
    const Json good = ParseJson(R"({"WordsInfo": [{"Word": "SEA"}]})", "test");
    EXPECT_EQ(ReadArray<std::string>(good, "WordsInfo", "Level", readWord),
              std::vector<std::string>{"SEA"});
    const std::string message =
        ErrorOf([&] { ReadArray<std::string>(record, "WordsInfo", "Level 2", readWord); });
    EXPECT_NE(message.find("WordsInfo[1] of Level 2: member \"Word\" is missing"),
              std::string::npos)
        << message;
}

class JsonFileTest : public test::TempFolderTest {};

TEST_F(JsonFileTest, FilesRoundTripAndErrorsNameTheFile) {
    const auto path = dir / "levels.json";
    Json value;
    // "b" goes in before "a", and the value is a two-byte UTF-8 letter, so the comparison covers
    // both member order and non-ASCII text.
    value["b"] = 1;
    value["a"] = "\xC4\xB0";
    WriteJsonFile(path, value);
    EXPECT_EQ(DumpJson(ReadJsonFile(path)), DumpJson(value));
    // A finished write leaves no .tmp file beside the real one.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));

    EXPECT_NE(ErrorOf([&] { ReadJsonFile(dir / "missing.json"); }).find("missing.json"),
              std::string::npos);
    // The unnamed stream is destroyed at the end of this statement, which closes the file, so the
    // cut-off array is on disk before it is read.
    std::ofstream(dir / "broken.json") << "[1, 2";
    EXPECT_NE(ErrorOf([&] { ReadJsonFile(dir / "broken.json"); }).find("broken.json"),
              std::string::npos);
    // The folder does not exist, and writing reports that as an error and does not create it.
    EXPECT_NE(ErrorOf([&] { WriteJsonFile(dir / "no-dir" / "x.json", value); }).find("x.json"),
              std::string::npos);
}

}  // namespace
}  // namespace lp
