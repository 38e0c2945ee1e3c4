// One language's texts (English/texts.json) beside the shipped language list: the game's
// content, or a ContentError naming the file and the member.
#include "FuzzSupport.h"
#include "data/ContentLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& content = lp::fuzz::ScratchContent();
    lp::fuzz::WriteFile(content / "languages" / "English" / "texts.json",
                        lp::fuzz::AsText(data, size));
    try {
        (void)lp::LoadContent(content);
    } catch (const lp::ContentError&) {
    }
    return 0;
}
