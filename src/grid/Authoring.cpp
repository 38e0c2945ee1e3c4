/*
 * Builds a level from a list of words by covering a rectangle completely with one path of cells
 * per word. AuthorLevel checks the words and turns them into lengths, TileRectangle finds a
 * rectangle of that area and a path for each length, and AuthorLevel then lays the letters along
 * the paths. Words, lengths, letters and paths are matched by index throughout. Random draws come
 * from streams derived from settings.Seed, and a plain back-and-forth layout stands in when the
 * search finds nothing.
 */
#include "grid/Authoring.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "grid/AuthoringSearch.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace lp {

namespace {

// The board area the game draws a level into; the cell size follows from the sides.
constexpr double BoardWidth = 600.0;
constexpr double BoardHeight = 700.0;

// The tighter side decides: 6 wide by 7 high gives min(100, 100) = 100, while 7 by 6 gives
// min(85.7, 116.7) = 85.7.
double CellSize(const GridRectangle& rectangle) {
    return std::min(BoardWidth / rectangle.SizeX, BoardHeight / rectangle.SizeY);
}

// splitmix64 step: spreads the designer's seed over independent streams per rectangle and try.
uint64_t MixSeed(uint64_t seed, uint64_t salt) {
    // The + 1 matters for salt 0: with seed 0 as well, z would start at 0 and every step below
    // would keep it there. Overflow simply wraps, as the type is unsigned.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * (salt + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Cuts the rows, walked left to right and right to left in turn, into consecutive paths.
std::vector<std::vector<GridCell>> SerpentineTiling(const GridRectangle& rectangle,
                                                    const std::vector<int32_t>& lengths) {
    // On a 3 by 2 rectangle the walk is (0,0) (1,0) (2,0) (2,1) (1,1) (0,1). Neighbours in it
    // share a side, so any consecutive cut is a connected path. The lengths must add up to the
    // cell count, or the iterators below would run past the end.
    std::vector<GridCell> walk;
    for (int32_t y = 0; y < rectangle.SizeY; ++y) {
        for (int32_t i = 0; i < rectangle.SizeX; ++i) {
            walk.push_back({y % 2 == 0 ? i : rectangle.SizeX - 1 - i, y});
        }
    }
    std::vector<std::vector<GridCell>> paths;
    size_t next = 0;
    for (int32_t length : lengths) {
        paths.emplace_back(walk.begin() + next, walk.begin() + next + length);
        next += length;
    }
    return paths;
}

// Randomised tries with the shape rules on, before one plain search that may prove impossibility.
constexpr int VarietyTries = 8;

}  // namespace

// Deriving the height from each width yields both orientations. The list is empty when no factor
// pair fits the sides, as for a prime above MaxAuthorSide. The largest cell comes first, and
// TileRectangle tries them in that order.
std::vector<GridRectangle> AuthorRectangles(int32_t cellCount) {
    std::vector<GridRectangle> rectangles;
    for (int32_t sizeX = MinAuthorSide; sizeX <= MaxAuthorSide; ++sizeX) {
        if (cellCount % sizeX != 0) {
            continue;
        }
        const int32_t sizeY = cellCount / sizeX;
        if (sizeY >= MinAuthorSide && sizeY <= MaxAuthorSide) {
            rectangles.push_back({sizeX, sizeY});
        }
    }
    std::stable_sort(rectangles.begin(), rectangles.end(),
                     [](const GridRectangle& a, const GridRectangle& b) {
                         const double cellA = CellSize(a);
                         const double cellB = CellSize(b);
                         if (cellA != cellB) {
                             return cellA > cellB;
                         }
                         return a.SizeY > b.SizeY;  // portrait first on a tie
                     });
    return rectangles;
}

AuthorTiling TileRectangle(const std::vector<int32_t>& lengths, const AuthorSettings& settings) {
    AuthorTiling tiling;
    int64_t total = 0;
    for (int32_t length : lengths) {
        if (length < 1) {
            throw std::invalid_argument("every path needs at least one cell");
        }
        total += length;
    }
    // The size test comes first, so a huge total is never narrowed to int32_t.
    const std::vector<GridRectangle> rectangles =
        total <= MaxAuthorSide * MaxAuthorSide ? AuthorRectangles(static_cast<int32_t>(total))
                                               : std::vector<GridRectangle>{};
    if (rectangles.empty() || lengths.empty()) {
        tiling.Outcome = AuthorOutcome::NoRectangle;
        return tiling;
    }

    // The budget applies per rectangle, not per call. With NodeBudget 1600, each of the 8 varied
    // tries gets 1600 / 16 = 100 and the plain search gets 800.
    const int64_t budget = std::max<int64_t>(settings.NodeBudget, 1);
    const int64_t tryBudget = std::max<int64_t>(budget / (2 * VarietyTries), 1);
    for (size_t r = 0; r < rectangles.size(); ++r) {
        const GridRectangle& rectangle = rectangles[r];
        for (int attempt = 0; attempt <= VarietyTries; ++attempt) {
            const bool plain = attempt == VarietyTries;
            // Attempts run from 0 to 8, so a step of 64 keeps the salts of different rectangles
            // apart: rectangle 1, attempt 3 uses 67.
            SeededRandom random(MixSeed(settings.Seed, r * 64 + attempt));
            TilingSearch search(rectangle, lengths, random, plain ? budget / 2 : tryBudget,
                                /*wantVariety=*/!plain);
            const TilingSearch::Result result = search.Run();
            tiling.Nodes += search.Nodes();
            if (result == TilingSearch::Result::Found) {
                tiling.Outcome = AuthorOutcome::Tiled;
                tiling.Rectangle = rectangle;
                tiling.Paths = search.Paths();
                return tiling;
            }
        }
    }
    // Reached when no run on any rectangle found a tiling. The outcome is still Tiled, so the
    // Serpentine flag is what tells this layout apart.
    tiling.Outcome = AuthorOutcome::Tiled;
    tiling.Rectangle = rectangles.front();
    tiling.Paths = SerpentineTiling(rectangles.front(), lengths);
    tiling.Serpentine = true;
    return tiling;
}

AuthorResult AuthorLevel(const std::vector<std::string>& words, const AuthorSettings& settings) {
    if (words.empty()) {
        throw std::invalid_argument("no words given");
    }
    std::vector<std::u16string> letters;
    std::vector<int32_t> lengths;
    std::unordered_set<std::string> seen;
    for (const std::string& word : words) {
        std::u16string units = ToUtf16(word);
        if (units.empty()) {
            throw std::invalid_argument("an empty word was given");
        }
        // Takes U+FFFD as the sign of undecodable bytes, so a word that really contains that
        // character is refused too.
        if (units.find(u'\uFFFD') != std::u16string::npos) {
            throw std::invalid_argument("word '" + word + "' is not valid UTF-8");
        }
        for (char16_t unit : units) {
            // Letters are cut out below one UTF-16 unit at a time, which would split a surrogate
            // pair over two cells.
            if (unit >= 0xD800 && unit <= 0xDFFF) {
                throw std::invalid_argument("word '" + word +
                                            "' has a character outside the basic plane; a "
                                            "letter must be one UTF-16 unit");
            }
        }
        if (!seen.insert(word).second) {
            throw std::invalid_argument("word '" + word + "' is given twice");
        }
        // The size has to be read before `units` is moved from on the next line.
        lengths.push_back(static_cast<int32_t>(units.size()));
        letters.push_back(std::move(units));
    }

    AuthorResult result;
    const AuthorTiling tiling = TileRectangle(lengths, settings);
    result.Outcome = tiling.Outcome;
    result.Serpentine = tiling.Serpentine;
    int64_t total = 0;
    for (int32_t length : lengths) {
        total += length;
    }
    const std::string totalText = std::to_string(total) + " letters";
    switch (tiling.Outcome) {
        case AuthorOutcome::NoRectangle:
            result.Message = "no tiling: no rectangle with sides " + std::to_string(MinAuthorSide) +
                             " to " + std::to_string(MaxAuthorSide) + " has " + totalText;
            return result;
        case AuthorOutcome::Tiled:
            break;
    }

    // Reading direction: each word forwards or backwards along its path, from its own stream so
    // that the direction draws do not disturb the search.
    SeededRandom random(MixSeed(settings.Seed, 0xD1EC7));
    LevelGrideInfo level;
    level.LevelWords = words;
    level.GridSizeX = tiling.Rectangle.SizeX;
    level.GridSizeY = tiling.Rectangle.SizeY;
    for (size_t w = 0; w < words.size(); ++w) {
        // A copy, since `tiling` is const and the path may be reversed. Its length equals the
        // word's unit count, so cell k takes letter k.
        std::vector<GridCell> path = tiling.Paths[w];
        if (random.Range(0, 2) == 1) {
            std::reverse(path.begin(), path.end());
        }
        WordInfo info;
        info.Word = words[w];
        for (size_t k = 0; k < path.size(); ++k) {
            LetterInfo letter;
            letter.Word = words[w];
            letter.WordLetter = ToUtf8(letters[w].substr(k, 1));
            letter.LetterPosX = path[k].X;
            letter.LetterPosY = path[k].Y;
            // The same letter goes into the word's own list and the level's flat list, which
            // therefore runs word by word and not by board position.
            info.Letters.push_back(letter);
            level.LettersInfo.push_back(letter);
        }
        level.WordsInfo.push_back(std::move(info));
    }
    result.Level = std::move(level);
    return result;
}

}  // namespace lp
