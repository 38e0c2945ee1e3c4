#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/LayoutCheck.h"
#include "data/LevelRecordsJson.h"

namespace lp {
namespace {

struct ToolRun {
    std::string out;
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
    FILE* pipe = popen(("'" + tool.string() + "' " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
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
        if (!std::filesystem::exists(std::filesystem::path(LETTERPATH_BINARY_DIR) /
                                     "letterpath-grid")) {
            GTEST_SKIP() << "letterpath-grid is not built in " << LETTERPATH_BINARY_DIR;
        }
        directory = std::filesystem::temp_directory_path() /
                    ("letterpath-gridtool-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
    }
    void TearDown() override {
        if (!directory.empty()) {
            std::filesystem::remove_all(directory);
        }
    }
    std::filesystem::path directory;
};

TEST_F(GridTool, GenerateIsRepeatableAndEveryLineIsALayoutOrNull) {
    const ToolRun first = Tool("generate --seed 7 --count 1000 CAT DOG BIRD FISH");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(Tool("generate --seed 7 --count 1000 CAT DOG BIRD FISH").out, first.out);
    EXPECT_NE(Tool("generate --seed 8 --count 1000 CAT DOG BIRD FISH").out, first.out);

    std::istringstream lines(first.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        if (line == "null") {
            continue;
        }
        LevelGrideInfo level;
        FromJson(Json::parse(line), level);
        EXPECT_EQ(level.LevelWords, (std::vector<std::string>{"CAT", "DOG", "BIRD", "FISH"}));
        EXPECT_TRUE(CheckLevelLayout(level, count).empty()) << line;
    }
    EXPECT_EQ(count, 1000);
}

TEST_F(GridTool, ValidateNamesLevelAndCellAndSetsTheExitStatus) {
    const ToolRun generated = Tool("generate --seed 3 --count 2 CAT DOG EMU");
    ASSERT_EQ(generated.status, 0);
    WordData data;
    std::istringstream lines(generated.out);
    for (std::string line; std::getline(lines, line);) {
        ASSERT_NE(line, "null");
        data.LevelGrids.emplace_back();
        FromJson(Json::parse(line), data.LevelGrids.back());
    }
    const auto good = directory / "good.json";
    WriteWordDataFile(good, data);
    const ToolRun ok = Tool("validate '" + good.string() + "'");
    EXPECT_EQ(ok.status, 0) << ok.out;

    LetterInfo& moved = data.LevelGrids[1].LettersInfo[0];
    moved.LetterPosX = 40;
    const auto bad = directory / "bad.json";
    WriteWordDataFile(bad, data);
    const ToolRun failed = Tool("validate '" + good.string() + "' '" + bad.string() + "'");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.out.find(bad.string() + ": level 2, cell (40, " +
                              std::to_string(moved.LetterPosY) + "): LettersInfo entry 1"),
              std::string::npos)
        << failed.out;

    const ToolRun missing = Tool("validate '" + (directory / "none.json").string() + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("none.json"), std::string::npos);
}

TEST_F(GridTool, ShowDrawsTheGridTopRowFirst) {
    const auto file = directory / "level.json";
    std::ofstream(file) << R"({"LevelWords":["CAT","OX"],"GridSizeX":3,"GridSizeY":2,)"
                        << R"("WordsInfo":[],"LettersInfo":[)"
                        << R"({"Word":"CAT","WordLetter":"C","LetterPosX":0,"LetterPosY":0},)"
                        << R"({"Word":"CAT","WordLetter":"A","LetterPosX":1,"LetterPosY":0},)"
                        << R"({"Word":"CAT","WordLetter":"T","LetterPosX":2,"LetterPosY":0},)"
                        << R"({"Word":"OX","WordLetter":"O","LetterPosX":1,"LetterPosY":1},)"
                        << R"({"Word":"OX","WordLetter":"X","LetterPosX":2,"LetterPosY":1}]})";
    const ToolRun shown = Tool("show '" + file.string() + "' --level 1");
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("1 | . O X\n0 | C A T\n"), std::string::npos) << shown.out;
    EXPECT_EQ(Tool("show '" + file.string() + "' --level 2").status, 1);
}

}  // namespace
}  // namespace lp
