// A language's level list (levels.json) both ways the game reads it: opened by finding where
// each level's entry lies, each level then read and checked on its own as when first played,
// and the whole list checked; and read whole at once. Either gives sound levels or a
// ContentError that names the file and the entry.
#include "FuzzSupport.h"
#include "data/ContentLoader.h"
#include "data/LevelList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = lp::fuzz::AsText(data, size);
    try {
        const lp::LevelList list{std::string(text), "levels.json"};
        for (std::size_t i = 0; i < list.Count(); ++i) {
            try {
                (void)list.Level(i);
            } catch (const lp::ContentError&) {
            }
        }
        list.CheckAll();
    } catch (const lp::ContentError&) {
    }
    const std::filesystem::path file = lp::fuzz::ScratchFolder() / "levels.json";
    lp::fuzz::WriteFile(file, text);
    try {
        (void)lp::ReadLevelList(file);
    } catch (const lp::ContentError&) {
    }
    return 0;
}
