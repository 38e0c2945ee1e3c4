// The language list (languages.json) with the shipped texts beside it: the game's content, or a
// ContentError naming the file and the entry.
#include "FuzzSupport.h"
#include "data/ContentLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& content = lp::fuzz::ScratchContent();
    lp::fuzz::WriteFile(content / "languages" / "languages.json", lp::fuzz::AsText(data, size));
    try {
        (void)lp::LoadContent(content);
    } catch (const lp::ContentError&) {
    }
    return 0;
}
