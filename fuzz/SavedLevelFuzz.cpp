// The saved level in progress, as the store hands it back after any crash or tampering: it either
// reads as a record or throws JsonError; a record that reads is written back and read again to
// the same text, and its layouts can be checked without fault.
#include <cstdlib>

#include "FuzzSupport.h"
#include "data/LayoutCheck.h"
#include "data/LevelRecordsJson.h"

namespace {

// The shown layout and the one prepared for Refresh, checked as the game checks them on load.
void CheckLayouts(const lp::CurrentLevelData& current) {
    if (!current.LevelInfo) {
        return;
    }
    const std::vector<std::string>& words = current.LevelInfo->LevelWords;
    (void)lp::CheckLayout(
        {words, current.GridSizeX, current.GridSizeY, current.WordsInfo, current.LettersInfo}, 1);
    (void)lp::CheckLayout(
        {words, current.RGridSizeX, current.RGridSizeY, current.RWordsInfo, current.RLettersInfo},
        1);
    (void)lp::CheckLevelLayout(*current.LevelInfo, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lp::CurrentLevelData current;
    try {
        current = lp::CurrentLevelDataFromText(lp::fuzz::AsText(data, size));
    } catch (const lp::JsonError&) {
        return 0;
    }
    CheckLayouts(current);
    const std::string text = lp::CurrentLevelDataToText(current);
    const std::string again = lp::CurrentLevelDataToText(lp::CurrentLevelDataFromText(text));
    if (again != text || lp::CurrentLevelDataFromText(text) != current) {
        std::abort();  // a saved record must read back to itself
    }
    return 0;
}
