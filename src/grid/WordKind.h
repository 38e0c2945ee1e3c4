#pragma once

#include <string_view>
#include <vector>

#include "data/LevelRecords.h"
#include "grid/GridCell.h"
#include "platform/Random.h"

namespace lp {

// The catalogue of thirty path shapes ("kinds", 1 to 30) that the grid builder uses for the first
// word of a layout. Kind 1 runs right from (0, 0), kind 2 left from (-1, 0); kinds 3 to 30 are
// one to four bends and a hook, made of straight segments whose lengths are drawn at random.
// Every operation is a pure function of its arguments and the draws.
class WordKind {
public:
    // How many shapes GetWordLetterList draws before it gives up and keeps the last one.
    static constexpr int MaxShapeDraws = 64;

    // Upper and lower bound of the kind draw for a word of `length` letters: 6, 14, 22 or 30 and
    // 1 or 3. The kind is drawn in [GetMaxIndedx, GetMinIndedx], both ends included.
    static int GetMinIndedx(int length);
    static int GetMaxIndedx(int length);

    // One random shape for `word` (length counted in UTF-16 units) that reaches at most column
    // sizeX and row sizeY after it is shifted to non-negative coordinates; a size of 0 accepts any
    // shape. Letters carry positions only (Word and WordLetter absent).
    static std::vector<LetterInfo> GetWordLetterList(std::string_view word, int sizeX, int sizeY,
                                                     RandomSource& random);
    // The unshifted cells of `kind` for `word`; a kind outside 1 to 29 is kind 30.
    static std::vector<LetterInfo> GetRandomWordLetterList(std::string_view word, int kind,
                                                           RandomSource& random);
    // One letter at (x, y), truncated toward zero.
    static LetterInfo SetLetterInfo(float x, float y);

    // The same two operations on bare cells, for the grid builder: `cells` is cleared and
    // refilled, so a reused vector allocates nothing once it is large enough.
    static void DrawShapeCells(int length, int sizeX, int sizeY, RandomSource& random,
                               std::vector<GridCell>& cells);
    static void KindCells(int length, int kind, RandomSource& random, std::vector<GridCell>& cells);
};

}  // namespace lp
