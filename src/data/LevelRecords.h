#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The plain records that carry a level from its authored form to the board and into the saved
// level in progress. They hold data only. Strings are UTF-8; a letter is one UTF-16 unit of its
// word. A string that may be absent (written as JSON null) is a std::optional.
namespace lp {

// One letter placed on a grid: x is the column from the left, y the row from the bottom.
struct LetterInfo {
    std::optional<std::string> Word;        // the word this letter belongs to
    std::optional<std::string> WordLetter;  // the letter itself, one UTF-16 unit of Word
    int32_t LetterPosX = 0;
    int32_t LetterPosY = 0;

    bool operator==(const LetterInfo&) const = default;
};

// One word laid out as a path: Letters in reading order, consecutive letters side neighbours.
struct WordInfo {
    std::optional<std::string> Word;
    int32_t KindIndex = 0;  // shape kind; generated layouts leave it 0, nothing reads it
    std::vector<LetterInfo> Letters;

    bool operator==(const WordInfo&) const = default;
};

// One level, authored or generated.
struct LevelGrideInfo {
    int32_t LevelId = 0;
    int32_t ExcelId = 0;
    std::optional<std::string> LevelTitle;
    int32_t LevelReward = 0;
    std::vector<std::string> LevelWords;
    int32_t GridSizeX = 0;
    int32_t GridSizeY = 0;
    std::vector<WordInfo> WordsInfo;      // one per entry of LevelWords, same order
    std::vector<LetterInfo> LettersInfo;  // the letters of WordsInfo, word after word

    bool operator==(const LevelGrideInfo&) const = default;
};

// One language's level list; level L (from 1) is LevelGrids[L - 1].
struct WordData {
    std::vector<LevelGrideInfo> LevelGrids;

    bool operator==(const WordData&) const = default;
};

// One language's bonus-word dictionary.
struct ExtraWordsInfo {
    std::vector<std::string> ExtraWords;

    bool operator==(const ExtraWordsInfo&) const = default;
};

// The level in progress: the layout on the screen, the layout prepared for Refresh (the R
// fields) and the player's progress. Saved as JSON after every change that matters.
struct CurrentLevelData {
    int32_t LevelId = 0;
    std::optional<LevelGrideInfo> LevelInfo;
    int32_t GridSizeX = 0;
    int32_t GridSizeY = 0;
    std::vector<WordInfo> WordsInfo;
    std::vector<LetterInfo> LettersInfo;
    int32_t CombomNum = -2;
    std::optional<std::string> HintWord;
    std::vector<LetterInfo> MaigicLetters;
    std::vector<int32_t> LinkColor;
    std::vector<std::string> FinalWords;
    int32_t RGridSizeX = 0;
    int32_t RGridSizeY = 0;
    std::vector<WordInfo> RWordsInfo;
    std::vector<LetterInfo> RLettersInfo;

    bool operator==(const CurrentLevelData&) const = default;
};

}  // namespace lp
