/*
 * Runs the letterpath-grid program as a separate process and checks its generate, validate and
 * show commands by output and exit status. Tool starts the program through a shell and collects
 * both output streams in one string. The fixture skips a test if the program has not been built
 * and gives it a temporary folder for input files. Levels pass between the tests and the program
 * as JSON, read and written with the same record functions the data code uses.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "data/LayoutCheck.h"
#include "data/LevelRecordsJson.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

struct ToolRun {
    std::string out;
    // -1 stands for no normal exit: the program is missing, could not be started or was ended by a
    // signal.
    int status = -1;
};

// Runs letterpath-grid from the build directory with the given arguments (already quoted).
ToolRun Tool(const std::string& arguments) {
    const std::filesystem::path tool =
        std::filesystem::path(LETTERPATH_BINARY_DIR) / "letterpath-grid";
    ToolRun run;
    if (!std::filesystem::exists(tool)) {
        return run;
    }
    // The temporary command string lives until the end of the full expression, so its c_str()
    // stays valid throughout the popen call.
    FILE* pipe = popen(("'" + tool.string() + "' " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    // fread returns 0 at the end of the output, which ends the loop; shorter reads are appended at
    // their actual length.
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
        run.out.append(buffer, read);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class GridTool : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so a missing program is not
        // reported as a failure.
        if (!std::filesystem::exists(std::filesystem::path(LETTERPATH_BINARY_DIR) /
                                     "letterpath-grid")) {
            GTEST_SKIP() << "letterpath-grid is not built in " << LETTERPATH_BINARY_DIR;
        }
        ASSERT_FALSE(directory.empty());
    }
    test::TempFolder folder{"letterpath-gridtool"};
    // Must stay below `folder`: members are initialised in declaration order, and this one calls
    // folder.Path().
    std::filesystem::path directory = folder.Path();
};

TEST_F(GridTool, GenerateIsRepeatableAndEveryLineIsALayoutOrNull) {
    const ToolRun first = Tool("generate --seed 7 --count 1000 CAT DOG BIRD FISH");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(Tool("generate --seed 7 --count 1000 CAT DOG BIRD FISH").out, first.out);
    // Compares the complete output of 1000 lines, so the two seeds need to differ in just one of
    // them.
    EXPECT_NE(Tool("generate --seed 8 --count 1000 CAT DOG BIRD FISH").out, first.out);

    std::istringstream lines(first.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // Counted before the null check, since a null line is also one of the 1000 results.
        ++count;
        if (line == "null") {
            continue;
        }
        LevelGrideInfo level;
        FromJson(Json::parse(line), level);
        EXPECT_EQ(level.LevelWords, (std::vector<std::string>{"CAT", "DOG", "BIRD", "FISH"}));
        // The line number is passed as the level number, so a reported problem points to the line
        // it came from.
        EXPECT_TRUE(CheckLevelLayout(level, count).empty()) << line;
    }
    EXPECT_EQ(count, 1000);
}

TEST_F(GridTool, ValidateNamesLevelAndCellAndSetsTheExitStatus) {
    // Two authored levels (they fill their grids), then one fault at a time in the second.
    WordData data;
    // Nine letters fill a 3 x 3 grid completely, so moving a single letter is enough to leave a
    // hole or cause an overlap.
    for (const char* seed : {"3", "4"}) {
        const ToolRun authored = Tool(std::string("author --seed ") + seed + " CAT DOG EMU");
        ASSERT_EQ(authored.status, 0) << authored.out;
        data.LevelGrids.emplace_back();
        FromJson(Json::parse(authored.out), data.LevelGrids.back());
    }
    const auto good = directory / "good.json";
    WriteWordDataFile(good, data);
    const ToolRun ok = Tool("validate '" + good.string() + "'");
    EXPECT_EQ(ok.status, 0) << ok.out;

    struct Fault {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing.
        void (*apply)(LevelGrideInfo&);
        const char* expected;  // what the report must say about level 2
    };
    const Fault faults[] = {
        {"outside the grid", [](LevelGrideInfo& level) { level.LettersInfo[0].LetterPosX = 40; },
         "level 2, cell (40, "},
        {"hole: a column no letter fills", [](LevelGrideInfo& level) { level.GridSizeX += 1; },
         "cell is empty"},
        {"shared cell",
         [](LevelGrideInfo& level) {
             // Word 2, letter 2 is the ninth letter (3 + 3 + 2 = index 8), so both stored copies
             // of it move onto the first letter's cell. Changing just one would make the copies
             // disagree, which is a different fault.
             for (LetterInfo* letter : {&level.WordsInfo[2].Letters[2], &level.LettersInfo[8]}) {
                 letter->LetterPosX = level.LettersInfo[0].LetterPosX;
                 letter->LetterPosY = level.LettersInfo[0].LetterPosY;
             }
         },
         "level 2, cell ("},
        {"broken path",
         [](LevelGrideInfo& level) {
             // Exchanges the cells of the first word's first letter and the second word's last
             // letter. Every cell stays used once in WordsInfo, so the fault lies in the paths and
             // not in a hole or overlap.
             std::swap(level.WordsInfo[0].Letters[0].LetterPosX,
                       level.WordsInfo[1].Letters[2].LetterPosX);
             std::swap(level.WordsInfo[0].Letters[0].LetterPosY,
                       level.WordsInfo[1].Letters[2].LetterPosY);
         },
         "level 2, cell ("},
    };
    for (const Fault& fault : faults) {
        // Starts from a fresh copy each time, so the faults never add up.
        WordData broken = data;
        fault.apply(broken.LevelGrids[1]);
        const auto bad = directory / "bad.json";
        WriteWordDataFile(bad, broken);
        // The sound file comes first: the exit status must be 1 although only the second file is
        // faulty, and the report must not list a level of the first.
        const ToolRun failed = Tool("validate '" + good.string() + "' '" + bad.string() + "'");
        EXPECT_EQ(failed.status, 1) << fault.name << "\n" << failed.out;
        EXPECT_NE(failed.out.find(bad.string() + ": level 2"), std::string::npos)
            << fault.name << "\n"
            << failed.out;
        EXPECT_NE(failed.out.find(fault.expected), std::string::npos) << fault.name << "\n"
                                                                      << failed.out;
        EXPECT_EQ(failed.out.find(good.string() + ": level"), std::string::npos) << failed.out;
    }

    // An unreadable file gives the same status as a faulty level, and the output has to name it.
    const ToolRun missing = Tool("validate '" + (directory / "none.json").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("none.json"), std::string::npos);
}

TEST_F(GridTool, ShowDrawsTheGridTopRowFirst) {
    const auto file = directory / "level.json";
    // WordsInfo is empty, so the drawing can only come from LettersInfo. The file holds a single
    // level, not a list of levels.
    std::ofstream(file) << R"({"LevelWords":["CAT","OX"],"GridSizeX":3,"GridSizeY":2,)"
                        << R"("WordsInfo":[],"LettersInfo":[)"
                        << R"({"Word":"CAT","WordLetter":"C","LetterPosX":0,"LetterPosY":0},)"
                        << R"({"Word":"CAT","WordLetter":"A","LetterPosX":1,"LetterPosY":0},)"
                        << R"({"Word":"CAT","WordLetter":"T","LetterPosX":2,"LetterPosY":0},)"
                        << R"({"Word":"OX","WordLetter":"O","LetterPosX":1,"LetterPosY":1},)"
                        << R"({"Word":"OX","WordLetter":"X","LetterPosX":2,"LetterPosY":1}]})";
    const ToolRun shown = Tool("show '" + file.string() + "' --level 1");
    EXPECT_EQ(shown.status, 0);
    // Row 1 is printed above row 0, so y grows upwards. OX starts at column 1, and the cell
    // without a letter at (0, 1) is drawn as a dot.
    EXPECT_NE(shown.out.find("1 | . O X\n0 | C A T\n"), std::string::npos) << shown.out;
    // Levels are numbered from 1, so asking for level 2 of a one-level file fails.
    EXPECT_EQ(Tool("show '" + file.string() + "' --level 2").status, 1);
}

}  // namespace
}  // namespace lp
