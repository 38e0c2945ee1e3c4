#pragma once

namespace lp {

// The placement area of the grid builder and the rule by which it grows between attempts: it
// starts square (as many columns as words, two fewer past seven words), grows columns and rows
// in turn, and while it has more than five spare cells grows only on every other attempt, with
// an extra pause after every third such sizing.
struct GridSizing {
    int maxX = 0;
    int maxY = 0;
    int lettercount = 0;
    bool isNewLevel = true;
    bool isChangeX = false;
    bool isPassAddY = false;
    int addmaxnum = 0;

    // Sizes the area for the next attempt of a build of `wordCount` words holding `letterCount`
    // letters in all (the counts are read only by the first sizing after isNewLevel is set).
    void SetGridSize(int wordCount, int letterCount);
    // Grows the area by the rule above, as many steps as it takes to hold lettercount letters.
    void AddGridSize();
};

}  // namespace lp
