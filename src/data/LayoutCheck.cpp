/*
 * Compares a level's word list, its placed letters and its flat letter list with one another, and
 * collects the mismatches as LayoutProblem records instead of stopping at the first. The layout
 * check runs a Checker once over a LayoutRef; a separate check looks for cells that no letter
 * covers. The authored check joins the two results, and the list checks apply a level check to
 * each entry through CheckEachLevel. The level itself is not changed, and a bad layout is reported
 * through the returned list alone.
 */
#include "data/LayoutCheck.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/Text.h"

namespace lp {

namespace {

// An absent string prints as (none) and an empty one as '', so a message tells the two apart.
std::string Quote(const std::optional<std::string>& text) {
    return text ? "'" + *text + "'" : std::string("(none)");
}

std::string Describe(const LetterInfo& letter) {
    return "letter " + Quote(letter.WordLetter) + " of word " + Quote(letter.Word);
}

// Made for a single run: Run moves the problems out, and `occupied` keeps the cells of the words
// already checked.
class Checker {
public:
    Checker(const LayoutRef& layout, int32_t level) : layout(layout), level(level) {}

    // The words are checked one after another against the same `occupied` map, which is how a cell
    // shared by two different words is found. The order of the steps is also the order of the
    // problems, and a caller may show only the first.
    std::vector<LayoutProblem> Run() {
        CheckWordList();
        for (std::size_t w = 0; w < layout.WordsInfo.size(); ++w) {
            CheckWord(w);
        }
        CheckLettersInfo();
        return std::move(problems);
    }

private:
    // For problems of the level as a whole, which have no cell to point at.
    void Add(std::string message) {
        problems.push_back(LayoutProblem{level, std::nullopt, std::nullopt, std::move(message)});
    }
    void AddAt(const LetterInfo& letter, std::string message) {
        problems.push_back(
            LayoutProblem{level, letter.LetterPosX, letter.LetterPosY, std::move(message)});
    }

    // Cells count from 0, so in a grid 4 wide x runs from 0 to 3 and x = 4 is already outside.
    bool Inside(const LetterInfo& letter) const {
        return letter.LetterPosX >= 0 && letter.LetterPosX < layout.GridSizeX &&
               letter.LetterPosY >= 0 && letter.LetterPosY < layout.GridSizeY;
    }

    // One placed word per level word, in the same order, and no word listed twice (the letters
    // of a second copy would be taken for the first one's).
    void CheckWordList() {
        const auto& words = layout.WordsInfo;
        const auto& levelWords = layout.LevelWords;
        if (words.size() != levelWords.size()) {
            Add("the level has " + std::to_string(levelWords.size()) + " words but " +
                std::to_string(words.size()) + " are placed");
        }
        // Only positions that both lists have are compared; the difference in length has been
        // reported above. One word missing from the middle shifts the later ones, so they can be
        // reported too.
        const std::size_t common = std::min(words.size(), levelWords.size());
        for (std::size_t i = 0; i < common; ++i) {
            // An absent Word differs from every string, even from an empty level word.
            if (words[i].Word != levelWords[i]) {
                Add("placed word " + std::to_string(i + 1) + " is " + Quote(words[i].Word) +
                    " but level word " + std::to_string(i + 1) + " is '" + levelWords[i] + "'");
            }
        }
        for (std::size_t i = 0; i < levelWords.size(); ++i) {
            if (levelWords[i].empty()) {
                Add("level word " + std::to_string(i + 1) + " is empty");
            }
            for (std::size_t j = 0; j < i; ++j) {
                if (levelWords[j] == levelWords[i]) {
                    Add("word '" + levelWords[i] + "' is listed twice (words " +
                        std::to_string(j + 1) + " and " + std::to_string(i + 1) + ")");
                    // Stopping at the first earlier copy gives one problem per repeat: a word at
                    // places 1, 2 and 3 is reported as 1 and 2, then as 1 and 3.
                    break;
                }
            }
        }
    }

    void CheckWord(std::size_t w) {
        const WordInfo& word = layout.WordsInfo[w];
        // Letters are counted in UTF-16 units, not UTF-8 bytes: "çay" has 3 units but 4 bytes, and
        // needs 3 letters. An absent word counts as having no letters.
        const std::u16string text = word.Word ? ToUtf16(*word.Word) : std::u16string();
        const std::string name = Quote(word.Word);
        if (word.Letters.size() != text.size()) {
            Add("word " + name + " has " + std::to_string(text.size()) + " letters but " +
                std::to_string(word.Letters.size()) + " are placed");
        }
        for (std::size_t k = 0; k < word.Letters.size(); ++k) {
            const LetterInfo& letter = word.Letters[k];
            const std::string which = "letter " + std::to_string(k + 1) + " of word " + name;
            if (letter.Word != word.Word) {
                AddAt(letter, which + " names the word " + Quote(letter.Word));
            }
            // Letters beyond the end of the word have no expected value. The length problem above
            // covers them, but their cells are still checked below.
            if (k < text.size()) {
                const std::string expected = ToUtf8(std::u16string_view(&text[k], 1));
                if (letter.WordLetter != expected) {
                    AddAt(letter, which + " is " + Quote(letter.WordLetter) + " but should be '" +
                                      expected + "'");
                }
            }
            if (!Inside(letter)) {
                AddAt(letter, which + " lies outside the " + std::to_string(layout.GridSizeX) +
                                  " by " + std::to_string(layout.GridSizeY) + " grid");
            }
            if (k > 0) {
                const LetterInfo& previous = word.Letters[k - 1];
                const int dx = std::abs(letter.LetterPosX - previous.LetterPosX);
                const int dy = std::abs(letter.LetterPosY - previous.LetterPosY);
                // The sum of both distances must be exactly 1. From (2, 1) a step to (3, 1) gives
                // 1 and passes; the diagonal (3, 2) gives 2, and staying on (2, 1) gives 0.
                if (dx + dy != 1) {
                    AddAt(letter, which + " is not a side neighbour of the letter before it at (" +
                                      std::to_string(previous.LetterPosX) + ", " +
                                      std::to_string(previous.LetterPosY) + ")");
                }
            }
            const auto cell = std::make_pair(letter.LetterPosX, letter.LetterPosY);
            // emplace keeps the existing entry when the cell is taken, so a third letter on a cell
            // is also reported against the first one. A map takes any coordinates, so letters
            // outside the grid can be compared as well.
            const auto [found, isNew] = occupied.emplace(cell, Describe(letter));
            if (!isNew) {
                AddAt(letter, which + " shares its cell with " + found->second);
            }
        }
    }

    // LettersInfo must hold the words' letters, word after word, equal by value.
    void CheckLettersInfo() {
        // Pointers avoid copying the letters. They stay valid because the layout is not changed
        // during the run.
        std::vector<const LetterInfo*> expected;
        for (const WordInfo& word : layout.WordsInfo) {
            for (const LetterInfo& letter : word.Letters) {
                expected.push_back(&letter);
            }
        }
        const auto& letters = layout.LettersInfo;
        if (letters.size() != expected.size()) {
            Add("LettersInfo holds " + std::to_string(letters.size()) +
                " letters but the words hold " + std::to_string(expected.size()));
        }
        const std::size_t common = std::min(letters.size(), expected.size());
        for (std::size_t i = 0; i < common; ++i) {
            // Compares the word, the letter and both coordinates. An entry missing near the start
            // shifts the rest, so a single gap can produce many problems here.
            if (letters[i] != *expected[i]) {
                AddAt(letters[i], "LettersInfo entry " + std::to_string(i + 1) + " is " +
                                      Describe(letters[i]) + " but the words give " +
                                      Describe(*expected[i]) + " at (" +
                                      std::to_string(expected[i]->LetterPosX) + ", " +
                                      std::to_string(expected[i]->LetterPosY) + ")");
            }
        }
        // Surplus entries are listed one by one with their cells. Missing entries have no cell of
        // their own in LettersInfo, so only the count problem above tells of them.
        for (std::size_t i = common; i < letters.size(); ++i) {
            AddAt(letters[i], "LettersInfo entry " + std::to_string(i + 1) + " (" +
                                  Describe(letters[i]) + ") belongs to no placed word");
        }
    }

    // Held by reference: the layout must outlive the Checker, as it does in CheckLayout.
    const LayoutRef& layout;
    int32_t level;
    std::vector<LayoutProblem> problems;
    // Cell (x, y) to the description of the first letter placed there.
    std::map<std::pair<int32_t, int32_t>, std::string> occupied;
};

}  // namespace

// The cell is printed only when both coordinates are present.
std::string LayoutProblem::ToString() const {
    std::string text = "level " + std::to_string(Level);
    if (CellX && CellY) {
        text += ", cell (" + std::to_string(*CellX) + ", " + std::to_string(*CellY) + ")";
    }
    return text + ": " + Message;
}

std::vector<LayoutProblem> CheckLayout(const LayoutRef& layout, int32_t level) {
    return Checker(layout, level).Run();
}

std::vector<LayoutProblem> CheckLevelLayout(const LevelGrideInfo& level, int32_t levelNumber) {
    // The LayoutRef refers to the level's own vectors and copies only the grid size, so it must
    // not outlive `level`.
    const LayoutRef layout{level.LevelWords, level.GridSizeX, level.GridSizeY, level.WordsInfo,
                           level.LettersInfo};
    return CheckLayout(layout, levelNumber);
}

std::vector<LayoutProblem> CheckWordData(const WordData& data) {
    return CheckEachLevel(
        data.LevelGrids.size(),
        [&](std::size_t i) -> const LevelGrideInfo& { return data.LevelGrids[i]; },
        CheckLevelLayout);
}

std::vector<LayoutProblem> CheckLevelIsFull(const LevelGrideInfo& level, int32_t levelNumber) {
    std::vector<LayoutProblem> problems;
    // The limit comes before any multiplication or allocation: at most 64 * 64 = 4096 cells, far
    // from overflowing int32_t. Without a usable size there are no cells to test, so this is the
    // only problem returned.
    if (level.GridSizeX <= 0 || level.GridSizeY <= 0 || level.GridSizeX > 64 ||
        level.GridSizeY > 64) {
        problems.push_back(LayoutProblem{levelNumber, std::nullopt, std::nullopt,
                                         "the grid size " + std::to_string(level.GridSizeX) +
                                             " x " + std::to_string(level.GridSizeY) +
                                             " is not a board"});
        return problems;
    }
    std::vector<bool> occupied(static_cast<std::size_t>(level.GridSizeX * level.GridSizeY));
    // Coverage is taken from LettersInfo, not from WordsInfo; CheckLettersInfo is what ties the
    // two together. A letter outside the grid is skipped, since its index could fall on another
    // cell or beyond the vector.
    for (const LetterInfo& letter : level.LettersInfo) {
        if (letter.LetterPosX >= 0 && letter.LetterPosX < level.GridSizeX &&
            letter.LetterPosY >= 0 && letter.LetterPosY < level.GridSizeY) {
            // Cells are stored row by row: in a grid 4 wide, cell (2, 1) has index 1 * 4 + 2 = 6.
            occupied[static_cast<std::size_t>(letter.LetterPosY * level.GridSizeX +
                                              letter.LetterPosX)] = true;
        }
    }
    // Holes are reported row by row from the bottom, each row from the left.
    for (int32_t y = 0; y < level.GridSizeY; ++y) {
        for (int32_t x = 0; x < level.GridSizeX; ++x) {
            if (!occupied[static_cast<std::size_t>(y * level.GridSizeX + x)]) {
                problems.push_back(LayoutProblem{levelNumber, x, y,
                                                 "the cell is empty: an authored level fills "
                                                 "its whole grid"});
            }
        }
    }
    return problems;
}

// Layout problems come before holes, so a caller that shows only the first problem names a
// misplaced letter rather than the gap it left.
std::vector<LayoutProblem> CheckAuthoredLevel(const LevelGrideInfo& level, int32_t levelNumber) {
    std::vector<LayoutProblem> problems = CheckLevelLayout(level, levelNumber);
    auto holes = CheckLevelIsFull(level, levelNumber);
    problems.insert(problems.end(), std::make_move_iterator(holes.begin()),
                    std::make_move_iterator(holes.end()));
    return problems;
}

std::vector<LayoutProblem> CheckAuthoredWordData(const WordData& data) {
    return CheckEachLevel(
        data.LevelGrids.size(),
        [&](std::size_t i) -> const LevelGrideInfo& { return data.LevelGrids[i]; },
        CheckAuthoredLevel);
}

std::vector<LayoutProblem> CheckEachLevel(
    std::size_t count, const std::function<const LevelGrideInfo&(std::size_t)>& level,
    LevelCheck check) {
    std::vector<LayoutProblem> problems;
    for (std::size_t i = 0; i < count; ++i) {
        // The number passed on is the position in the list plus 1, whatever LevelId the record
        // holds.
        auto found = check(level(i), static_cast<int32_t>(i + 1));
        problems.insert(problems.end(), std::make_move_iterator(found.begin()),
                        std::make_move_iterator(found.end()));
    }
    return problems;
}

}  // namespace lp
