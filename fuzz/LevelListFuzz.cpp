// A language's level list (levels.json) as the game loads it at start-up: a list of sound levels,
// or a ContentError that names the file and the entry.
#include "FuzzSupport.h"
#include "data/ContentLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = lp::fuzz::ScratchFolder() / "levels.json";
    lp::fuzz::WriteFile(file, lp::fuzz::AsText(data, size));
    try {
        (void)lp::ReadLevelList(file);
    } catch (const lp::ContentError&) {
    }
    return 0;
}
