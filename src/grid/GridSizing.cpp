/*
 * Sizes the placement area: the first call for a level sets a square and keeps it if the letters
 * fit; otherwise, and on later calls, one side grows at a time, with the state kept between calls.
 */
#include "grid/GridSizing.h"

namespace lp {

void GridSizing::SetGridSize(int wordCount, int letterCount) {
    if (isNewLevel) {
        isNewLevel = false;
        isPassAddY = false;
        isChangeX = false;
        addmaxnum = 0;
        lettercount = letterCount;
        maxX = wordCount > 7 ? wordCount - 2 : wordCount;
        maxY = maxX;
        if (maxX * maxY >= lettercount) {
            return;
        }
    }
    AddGridSize();
}

// With 5 words and 30 letters, 5 x 5 grows to 6 x 5 at once, and the next call gives 6 x 6.
void GridSizing::AddGridSize() {
    while (true) {
        const int spare = maxX * maxY - lettercount;
        if (isPassAddY) {
            isPassAddY = false;
            if (spare > 5) {
                ++addmaxnum;
                return;
            }
        } else {
            if (addmaxnum > 2) {
                addmaxnum = 0;
                return;
            }
            if (spare > 5) {
                ++addmaxnum;
            }
            isPassAddY = true;
        }
        if (isChangeX) {
            ++maxY;
        } else {
            ++maxX;
        }
        isChangeX = !isChangeX;
        if (maxX * maxY >= lettercount) {
            return;
        }
        addmaxnum = 0;
    }
}

}  // namespace lp
