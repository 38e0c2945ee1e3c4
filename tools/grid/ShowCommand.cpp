/*
 * Reads level files and draws their boards as text. ReadLevels works out which form the file has
 * and reduces it to one list of levels, and RunShow passes one or all of them to Show. The whole
 * file is read before anything is drawn, so a bad line near the end means an error and no partial
 * drawing. Board cells come from a level's LettersInfo, while the paths listed below the board
 * come from its WordsInfo.
 */
#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "data/LevelRecordsJson.h"
#include "grid/Commands.h"

namespace lp::gridtool {

namespace {

int Usage(const std::string& problem) {
    std::fprintf(stderr, "letterpath-grid show: %s\n", problem.c_str());
    std::fputs("usage: letterpath-grid show FILE [--level N]\n", stderr);
    return 2;
}

// The levels of a file: a level list ({"LevelGrids": [...]} or a bare array), a single level
// object, or the lines printed by `generate` (one level or null a line).
std::vector<LevelGrideInfo> ReadLevels(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw JsonError(file + ": cannot open the file");
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // With exceptions turned off, text that is not one JSON value comes back as discarded. Several
    // objects on separate lines end up that way, which is what leads to the line-by-line reading
    // further down.
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_discarded()) {
        // A lone object without LevelGrids is read as a level, which also covers a file holding a
        // single generated layout.
        if (json.is_object() && !json.contains("LevelGrids")) {
            LevelGrideInfo level;
            try {
                FromJson(json, level, "");
            } catch (const JsonError& error) {
                throw JsonError(file + ": " + error.what());
            }
            return {std::move(level)};
        }
        // The list forms are read again from the file by the shared reader, so json serves here
        // only to tell the forms apart.
        return ReadWordDataFile(file).LevelGrids;
    }
    std::vector<LevelGrideInfo> levels;
    std::istringstream lines(text);
    std::string line;
    // number counts blank lines too, so an error names the real line of the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        const Json entry = Json::parse(line, nullptr, false);
        const std::string where = file + ":" + std::to_string(number);
        if (entry.is_discarded()) {
            throw JsonError(where + ": not valid JSON");
        }
        LevelGrideInfo level;
        // A null line still adds a default level, so later layouts keep their place: after a
        // layout and a null, the next layout is level 3.
        if (!entry.is_null()) {
            try {
                FromJson(entry, level, "");
            } catch (const JsonError& error) {
                throw JsonError(where + ": " + error.what());
            }
        }
        levels.push_back(std::move(level));
    }
    return levels;
}

std::string Pad(const std::string& text, std::size_t width) {
    // Pads by letters, not bytes, so that non-Latin letters line up (as far as the terminal
    // gives them one column each).
    std::size_t letters = 0;
    for (const unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "Ä" is the bytes C3
        // 84 and counts as one letter.
        letters += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    // Both sizes are unsigned, so the comparison must come before the subtraction; text wider than
    // width is returned without padding or cutting.
    return text + std::string(width > letters ? width - letters : 0, ' ');
}

// The grid drawn top row first, as the board shows it (row 0 at the bottom); '.' is an empty
// cell, '*' a cell that more than one letter claims. Then each word with its path.
void Show(const LevelGrideInfo& level, int number) {
    std::printf("level %d (LevelId %d)", number, level.LevelId);
    if (level.LevelTitle) {
        std::printf(" \"%s\"", level.LevelTitle->c_str());
    }
    std::printf(": %d x %d, %zu words\n", level.GridSizeX, level.GridSizeY,
                level.LevelWords.size());

    std::map<std::pair<int, int>, std::string> cells;
    std::vector<const LetterInfo*> outside;
    for (const LetterInfo& letter : level.LettersInfo) {
        const auto key = std::make_pair(letter.LetterPosX, letter.LetterPosY);
        const std::string shown = letter.WordLetter.value_or("?");
        // emplace leaves an existing entry alone and reports it, so the second letter on a cell
        // turns it into '*', even when both letters are the same.
        const auto [found, isNew] = cells.emplace(key, shown);
        if (!isNew) {
            found->second = "*";
        }
        if (letter.LetterPosX < 0 || letter.LetterPosX >= level.GridSizeX ||
            letter.LetterPosY < 0 || letter.LetterPosY >= level.GridSizeY) {
            // These letters are also in cells, but the drawing loops never reach their positions,
            // so they are listed at the end. The pointers refer into level, which outlives this
            // list.
            outside.push_back(&letter);
        }
    }
    // A column is as wide as the largest column number plus one space: 12 columns run to "11",
    // giving a width of 3. The max keeps a size of 0 from being measured as "-1".
    const std::size_t width = std::to_string(std::max(level.GridSizeX - 1, 0)).size() + 1;
    const std::size_t labelWidth = std::to_string(std::max(level.GridSizeY - 1, 0)).size();
    for (int y = level.GridSizeY - 1; y >= 0; --y) {
        std::string row = Pad(std::to_string(y), labelWidth) + " | ";
        for (int x = 0; x < level.GridSizeX; ++x) {
            const auto found = cells.find({x, y});
            row += Pad(found == cells.end() ? "." : found->second, width);
        }
        row.erase(row.find_last_not_of(' ') + 1);
        std::printf("%s\n", row.c_str());
    }
    // The three extra spaces match the " | " after each row label, so the column numbers stand
    // under their cells.
    std::string columns = std::string(labelWidth + 3, ' ');
    for (int x = 0; x < level.GridSizeX; ++x) {
        columns += Pad(std::to_string(x), width);
    }
    // With no columns the line is all spaces, find_last_not_of returns npos, and adding 1 wraps to
    // 0, so the whole line is erased.
    columns.erase(columns.find_last_not_of(' ') + 1);
    std::printf("%s\n", columns.c_str());
    for (const WordInfo& word : level.WordsInfo) {
        std::string path = "  " + word.Word.value_or("(none)") + ":";
        for (const LetterInfo& letter : word.Letters) {
            path += " (" + std::to_string(letter.LetterPosX) + "," +
                    std::to_string(letter.LetterPosY) + ")";
        }
        std::printf("%s\n", path.c_str());
    }
    for (const LetterInfo* letter : outside) {
        std::printf(
            "  outside the grid: '%s' of %s at (%d,%d)\n", letter->WordLetter.value_or("?").c_str(),
            letter->Word.value_or("(none)").c_str(), letter->LetterPosX, letter->LetterPosY);
    }
}

}  // namespace

// Draws the layout of one level (--level N, counted from 1) or of every level of the file.
int RunShow(const Arguments& args) {
    std::optional<std::string> file;
    std::optional<int> only;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--level") {
            if (i + 1 >= args.size()) {
                return Usage("--level needs a number");
            }
            const std::string& value = args[++i];
            int number = 0;
            const auto [stop, error] =
                std::from_chars(value.data(), value.data() + value.size(), number);
            // The whole value must be a number, so "2x" is refused, and so is 0 because levels
            // count from 1.
            if (error != std::errc() || stop != value.data() + value.size() || number < 1) {
                return Usage("--level takes a level number from 1, not '" + value + "'");
            }
            only = number;
        } else if (!file && args[i].rfind("--", 0) != 0) {
            // Only the first plain argument becomes the file; a second one, or any other option,
            // ends in the usage error below.
            file = args[i];
        } else {
            return Usage("unexpected argument '" + args[i] + "'");
        }
    }
    if (!file) {
        return Usage("give a level file");
    }
    std::vector<LevelGrideInfo> levels;
    try {
        levels = ReadLevels(*file);
    } catch (const JsonError& error) {
        std::fprintf(stderr, "letterpath-grid show: %s\n", error.what());
        return 1;
    }
    if (only) {
        // The check keeps the index below in range; a file with no levels fails it for any number.
        if (*only > static_cast<int>(levels.size())) {
            std::fprintf(stderr, "letterpath-grid show: %s has %zu levels, no level %d\n",
                         file->c_str(), levels.size(), *only);
            return 1;
        }
        Show(levels[*only - 1], *only);
        return 0;
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0) {
            std::printf("\n");
        }
        Show(levels[i], static_cast<int>(i + 1));
    }
    return 0;
}

}  // namespace lp::gridtool
