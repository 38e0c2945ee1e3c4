/*
 * Generates layouts by trial and error: all words are laid on a bounded area, the result is
 * tested, and a failed test starts a new attempt. GetTheLevelWordGrid reduces the words to UTF-16
 * lengths, GetCustumWordsGrid turns those lengths into one flat cell list plus a reading direction
 * per word, and letters are attached only after a layout is accepted. The cell map keeps earlier
 * words and the current walk on separate bits, so a dead-end walk can be wiped without touching
 * placed words.
 */
#include "grid/WordGrid.h"

#include <algorithm>
#include <memory>

#include "grid/WordKind.h"
#include "platform/Text.h"

namespace lp {

namespace {

// Step directions by index: 0 up, 1 right, 2 down, 3 left.
constexpr std::array<GridCell, 4> StepDirections = {GridCell{0, 1}, GridCell{1, 0}, GridCell{0, -1},
                                                    GridCell{-1, 0}};

// NthDirection[set][n]: the n-th direction (from 0) of the set of directions given as bits.
constexpr auto NthDirection = [] {
    // Set 0b1011 holds directions 0, 1 and 3, so its entry 2 is 3. Entries past the last direction
    // stay 0, so n must be below the number of bits set.
    std::array<std::array<int8_t, 4>, 16> table{};
    for (unsigned set = 0; set < 16; ++set) {
        int n = 0;
        for (int direction = 0; direction < 4; ++direction) {
            if (set & (1u << direction)) {
                table[set][n++] = static_cast<int8_t>(direction);
            }
        }
    }
    return table;
}();

// Bits of a cell of the placement area.
constexpr uint8_t PlacedBit = 1;  // a letter of an earlier word
constexpr uint8_t WalkBit = 2;    // a cell of the word being walked

}  // namespace

bool CheckCustumGridIsConform(int wordCount, std::span<const GridCell> letters, GridCell& gridSize,
                              std::vector<uint8_t>& scratch) {
    // Starting at 0 keeps the origin inside the box. Negative coordinates only enlarge the scratch
    // map; the reported size counts from column and row 0.
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
    for (const GridCell cell : letters) {
        minX = std::min(minX, cell.x);
        minY = std::min(minY, cell.y);
        maxX = std::max(maxX, cell.x);
        maxY = std::max(maxY, cell.y);
    }
    const int32_t width = maxX - minX + 1;
    scratch.assign(static_cast<std::size_t>(width) * (maxY - minY + 1), 0);
    for (const GridCell cell : letters) {
        uint8_t& taken = scratch[static_cast<std::size_t>(cell.y - minY) * width + (cell.x - minX)];
        if (taken) {
            return false;
        }
        taken = 1;
    }
    // With 5 words, 8 columns pass (8 - 5 = 3) and 9 fail.
    const int32_t allowance = wordCount < 6 ? 3 : (wordCount <= 8 ? 4 : 5);
    if (maxX + 1 - wordCount > allowance || maxY + 1 - wordCount > allowance) {
        return false;
    }
    gridSize = {maxX + 1, maxY + 1};
    return true;
}

WordGrid::WordGrid(RandomSource& random) : random(random) {}

std::optional<LevelGrideInfo> WordGrid::GetTheLevelWordGrid(const std::vector<std::string>& words) {
    std::vector<std::u16string> texts;
    texts.reserve(words.size());
    wordLengths.clear();
    totalLetters = 0;
    for (const std::string& word : words) {
        texts.push_back(ToUtf16(word));
        wordLengths.push_back(static_cast<int>(texts.back().size()));
        totalLetters += wordLengths.back();
    }
    wordCount = static_cast<int>(words.size());
    wordnum = 0;
    sizing.isNewLevel = true;
    if (!GetCustumWordsGrid()) {
        return std::nullopt;
    }

    LevelGrideInfo level;
    level.LevelWords = words;
    level.GridSizeX = gridSize.x;
    level.GridSizeY = gridSize.y;
    level.WordsInfo.reserve(words.size());
    level.LettersInfo.reserve(cells.size());
    std::size_t first = 0;
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::size_t n = texts[w].size();
        WordInfo word;
        word.Word = words[w];
        word.Letters.reserve(n);
        for (std::size_t k = 0; k < n; ++k) {
            // Words lie end to end in cells, with word w starting at first. A reversed word of 4
            // letters puts letter 0 on cell first + 3 and letter 3 on cell first.
            const GridCell cell = cells[first + (reversed[w] ? n - 1 - k : k)];
            LetterInfo letter;
            letter.Word = words[w];
            letter.WordLetter = ToUtf8(std::u16string_view(&texts[w][k], 1));
            letter.LetterPosX = cell.x;
            letter.LetterPosY = cell.y;
            word.Letters.push_back(letter);
            level.LettersInfo.push_back(std::move(letter));
        }
        level.WordsInfo.push_back(std::move(word));
        first += n;
    }
    return level;
}

bool WordGrid::GetCustumWordsGrid() {
    while (true) {
        ++wordnum;
        sizing.SetGridSize(wordCount, totalLetters);
        const std::size_t area = static_cast<std::size_t>(std::max(sizing.maxX, 0)) *
                                 static_cast<std::size_t>(std::max(sizing.maxY, 0));
        cellMap.assign(area, 0);
        // Must be emptied along with the map, or ClearWalk would index the new map with cells from
        // the old area.
        agwletters.clear();
        cells.clear();
        reversed.clear();
        // Tested after the reset, so giving up in round 15 leaves the cell lists empty and the
        // area resized once more.
        if (wordnum > MaxAttempts) {
            return false;
        }
        bool laid = true;
        for (int w = 0; w < wordCount && laid; ++w) {
            if (w == 0) {
                // The first word's shape is taken as drawn: it may reach one column and one row
                // beyond the area, and a hook may cross itself (the layout rules reject that).
                WordKind::DrawShapeCells(wordLengths[0], sizing.maxX, sizing.maxY, random, shape);
                PlaceCells(shape);
            } else {
                changenum = 0;
                if (!AddGridWord(wordLengths[w], GetStartPosition({0, 0}))) {
                    laid = false;
                    break;
                }
                // Placing comes first because ClearWalk empties agwletters.
                PlaceCells(agwletters);
                ClearWalk();
            }
            reversed.push_back(random.Range(0, 2) == 1 ? 1 : 0);
        }
        if (!laid) {
            continue;
        }
        if (!CheckCustumGridIsConform(wordCount, cells, gridSize, scratch)) {
            continue;
        }
        if (nullLineCheck.GridIfHaveNullLine(cells, sizing.maxX, sizing.maxY)) {
            continue;
        }
        return true;
    }
}

void WordGrid::PlaceCells(std::span<const GridCell> wordCells) {
    for (const GridCell cell : wordCells) {
        cells.push_back(cell);
        // A first shape reaching column maxX would otherwise mark column 0 of the next row. Such a
        // cell is still recorded in cells.
        if (cell.x >= 0 && cell.x < sizing.maxX && cell.y >= 0 && cell.y < sizing.maxY) {
            cellMap[static_cast<std::size_t>(cell.y) * sizing.maxX + cell.x] |= PlacedBit;
        }
    }
}

// Needs no bounds test, since a cell joins agwletters only after GetThePositionCanUse accepts it.
// Placed bits survive.
void WordGrid::ClearWalk() {
    for (const GridCell cell : agwletters) {
        cellMap[static_cast<std::size_t>(cell.y) * sizing.maxX + cell.x] &= ~WalkBit;
    }
    agwletters.clear();
}

bool WordGrid::GetThePositionCanUse(GridCell cell) const {
    // As unsigned, -1 becomes 4294967295, so one comparison rejects both ends.
    if (static_cast<uint32_t>(cell.x) >= static_cast<uint32_t>(sizing.maxX) ||
        static_cast<uint32_t>(cell.y) >= static_cast<uint32_t>(sizing.maxY)) {
        return false;
    }
    return cellMap[static_cast<std::size_t>(cell.y) * sizing.maxX + cell.x] == 0;
}

// From (2, 1) in an area 5 wide, columns 3 and 4 are scanned from row 1 on. The result can be
// occupied: with no free cell it is the last one scanned, or (0, 0) when the range is empty, as
// after the last column.
GridCell WordGrid::GetStartPosition(GridCell from) const {
    // From (0, 0) the scan covers the whole area; from another cell it starts one column to the
    // right of it and keeps that first column in every row above.
    const bool fromOrigin = from.x == 0 && from.y == 0;
    const int32_t firstX = fromOrigin ? 0 : from.x + 1;
    const int32_t firstY = fromOrigin ? 0 : from.y;
    GridCell last{0, 0};
    for (int32_t y = std::max(firstY, 0); y < sizing.maxY; ++y) {
        for (int32_t x = std::max(firstX, 0); x < sizing.maxX; ++x) {
            last = {x, y};
            // Walk bits are ignored because AddGridWord asks for the next start while the failed
            // walk is still marked.
            if (!(cellMap[static_cast<std::size_t>(y) * sizing.maxX + x] & PlacedBit)) {
                return last;
            }
        }
    }
    return last;
}

// Walks without backtracking: one dead end discards the whole walk and moves to another start. The
// caller must zero changenum first, as it counts the starts tried for this word. On success the
// walk stays marked until the caller places and clears it.
bool WordGrid::AddGridWord(int length, GridCell start) {
    while (true) {
        ++changenum;
        ClearWalk();
        GridCell current = start;
        bool stuck = false;
        for (int k = 0; k < length && !stuck; ++k) {
            // Shuffle the four directions: each draw picks one of those left, counted in
            // direction order.
            unsigned left = 0xF;
            int order[4];
            for (int count = 4; count > 0; --count) {
                // With left = 0b1011 and a draw of 1, direction 1 is taken and left becomes
                // 0b1001. The draws happen for each letter even if no step is needed, so skipping
                // them would shift later random results.
                const int direction = NthDirection[left][random.Range(0, count) & 3];
                left &= ~(1u << direction);
                order[4 - count] = direction;
            }
            // The cell itself, then three of the four directions; the fourth is never tried.
            bool found = GetThePositionCanUse(current);
            for (int i = 0; i < 3 && !found; ++i) {
                const GridCell step = StepDirections[order[i]];
                const GridCell next{current.x + step.x, current.y + step.y};
                if (GetThePositionCanUse(next)) {
                    current = next;
                    found = true;
                }
            }
            if (!found) {
                stuck = true;
                break;
            }
            agwletters.push_back(current);
            cellMap[static_cast<std::size_t>(current.y) * sizing.maxX + current.x] |= WalkBit;
        }
        if (!stuck) {
            return true;
        }
        if (changenum >= MaxStartCells) {
            ClearWalk();
            return false;
        }
        start = GetStartPosition(start);
    }
}

std::function<std::optional<LevelGrideInfo>(const std::vector<std::string>& words)>
MakeWordGridBuilder(RandomSource& random) {
    // std::function needs a copyable target, so copies of the builder share this grid and its
    // buffers.
    auto grid = std::make_shared<WordGrid>(random);
    return
        [grid](const std::vector<std::string>& words) { return grid->GetTheLevelWordGrid(words); };
}

}  // namespace lp
