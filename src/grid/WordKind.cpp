#include "grid/WordKind.h"

#include <algorithm>
#include <array>

#include "platform/Text.h"

namespace lp {

namespace {

// Segment directions of kinds 3 to 30: R right, L left, U up, D down.
constexpr std::array<const char*, 31> KindSegments = {
    "",     "",      "",      "DR",    "DL",    "UR",   "UL",   "URD",  "DRU",  "LDR",  "RDL",
    "RDR",  "RUR",   "DRD",   "URD",   "RDRU",  "RURD", "DRDL", "DLDR", "RDRU", "URDR", "RDLD",
    "LDRD", "RDRUR", "RURDR", "DRDLD", "DLDRD", "DRUL", "RULD", "LDRU", "ULDR"};

GridCell Direction(char name) {
    switch (name) {
        case 'R':
            return {1, 0};
        case 'L':
            return {-1, 0};
        case 'U':
            return {0, 1};
        default:
            return {0, -1};
    }
}

// The fewest letters for which a kind's segment draws all have a non-empty range.
int FewestLetters(int kind) {
    if (kind <= 2) {
        return 1;
    }
    if (kind <= 6) {
        return 3;
    }
    if (kind <= 14) {
        return 4;
    }
    if (kind <= 22) {
        return 5;
    }
    if (kind <= 26) {
        return 6;
    }
    return 5;
}

// Draws the segment lengths of a bent kind, in letters added after letter 0, in draw order.
int DrawSegments(int kind, int n, RandomSource& random, std::array<int, 5>& lengths) {
    if (kind <= 6) {
        const int p = random.Range(2, n);
        lengths = {p - 1, n - p};
        return 2;
    }
    if (kind <= 14) {
        const int p = random.Range(2, n - 1);
        const int q = random.Range(p + 1, n);
        lengths = {p - 2, q - p, n + 1 - q};
        return 3;
    }
    if (kind <= 22) {
        const int p = random.Range(2, n - 2);
        const int q = random.Range(p + 1, n - 1);
        const int r = random.Range(q + 1, n);
        lengths = {p - 2, q - p, r - q, n + 1 - r};
        return 4;
    }
    if (kind <= 26) {
        const int p = random.Range(2, n - 3);
        const int q = random.Range(p + 1, n - 2);
        const int r = random.Range(q + 1, n - 1);
        const int s = random.Range(r + 1, n);
        lengths = {p - 2, q - p, r - q, s - r, n + 1 - s};
        return 5;
    }
    // The hook: the third segment either runs to s, or, when that would leave the last segment
    // too short to come back past the first, to a fresh t drawn near the end.
    const int a = random.Range(2, n - 2);
    const int q = random.Range(a + 1, n - 1);
    const int s = random.Range(q + 1, n);
    int u = 0;
    if (s - q > a || n - s < q - a) {
        u = s - q;
    } else {
        const int t = random.Range(n - (q - a), n);
        u = t - q;
    }
    lengths = {a - 2, q - a, u, n - q - u + 1};
    return 4;
}

LetterInfo ToLetter(GridCell cell) {
    LetterInfo letter;
    letter.LetterPosX = cell.x;
    letter.LetterPosY = cell.y;
    return letter;
}

std::vector<LetterInfo> ToLetters(const std::vector<GridCell>& cells) {
    std::vector<LetterInfo> letters;
    letters.reserve(cells.size());
    for (const GridCell cell : cells) {
        letters.push_back(ToLetter(cell));
    }
    return letters;
}

int Length(std::string_view word) {
    return static_cast<int>(ToUtf16(word).size());
}

}  // namespace

int WordKind::GetMinIndedx(int length) {
    switch (length) {
        case 3:
            return 6;
        case 4:
            return 14;
        case 5:
            return 22;
        default:
            return 30;
    }
}

int WordKind::GetMaxIndedx(int length) {
    return length < 6 ? 1 : 3;
}

void WordKind::KindCells(int length, int kind, RandomSource& random, std::vector<GridCell>& cells) {
    cells.clear();
    if (kind < 1 || kind > 30) {
        kind = 30;
    }
    // A word too short for the kind's bends (never chosen by the length rule) lies straight.
    if (length < FewestLetters(kind)) {
        kind = 1;
    }
    if (kind == 1 || kind == 2) {
        for (int k = 0; k < length; ++k) {
            cells.push_back(kind == 1 ? GridCell{k, 0} : GridCell{-1 - k, 0});
        }
        return;
    }
    std::array<int, 5> lengths{};
    const int segmentCount = DrawSegments(kind, length, random, lengths);
    const char* directions = KindSegments[kind];
    // Letter 0 is one step from the origin in the first segment's direction, even when that
    // segment adds no letters.
    GridCell at = Direction(directions[0]);
    cells.push_back(at);
    for (int segment = 0; segment < segmentCount; ++segment) {
        const GridCell step = Direction(directions[segment]);
        for (int i = 0; i < lengths[segment]; ++i) {
            at = {at.x + step.x, at.y + step.y};
            cells.push_back(at);
        }
    }
}

void WordKind::DrawShapeCells(int length, int sizeX, int sizeY, RandomSource& random,
                              std::vector<GridCell>& cells) {
    // Words shorter than three letters have no bent kind that fits them: they lie straight,
    // without a draw.
    if (length < 3) {
        KindCells(length, 1, random, cells);
        return;
    }
    // Redraws are capped; when no shape of the allowed kinds fits, the last one drawn is kept.
    for (int draw = 0; draw < MaxShapeDraws; ++draw) {
        const int kind = random.Range(GetMaxIndedx(length), GetMinIndedx(length) + 1);
        KindCells(length, kind, random, cells);
        int minX = 0;
        int minY = 0;
        for (const GridCell cell : cells) {
            minX = std::min(minX, cell.x);
            minY = std::min(minY, cell.y);
        }
        int maxX = 0;
        int maxY = 0;
        for (GridCell& cell : cells) {
            cell.x -= minX;
            cell.y -= minY;
            maxX = std::max(maxX, cell.x);
            maxY = std::max(maxY, cell.y);
        }
        // "Greater than": a shape may reach column sizeX and row sizeY.
        if (sizeX == 0 || sizeY == 0 || (maxY <= sizeY && maxX <= sizeX)) {
            return;
        }
    }
}

std::vector<LetterInfo> WordKind::GetWordLetterList(std::string_view word, int sizeX, int sizeY,
                                                    RandomSource& random) {
    std::vector<GridCell> cells;
    DrawShapeCells(Length(word), sizeX, sizeY, random, cells);
    return ToLetters(cells);
}

std::vector<LetterInfo> WordKind::GetRandomWordLetterList(std::string_view word, int kind,
                                                          RandomSource& random) {
    std::vector<GridCell> cells;
    KindCells(Length(word), kind, random, cells);
    return ToLetters(cells);
}

LetterInfo WordKind::SetLetterInfo(float x, float y) {
    return ToLetter({static_cast<int32_t>(x), static_cast<int32_t>(y)});
}

}  // namespace lp
