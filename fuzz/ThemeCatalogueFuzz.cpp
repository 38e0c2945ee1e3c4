// The theme catalogue (content/themes/): the input's first byte picks which of its four files it
// replaces, the rest is that file's text; the other three are the shipped ones. A checked
// catalogue, or a ContentError naming the file and the entry.
#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "data/ContentLoader.h"
#include "screens/ThemeCatalogue.h"

namespace {

constexpr std::array<const char*, 4> ThemeFiles = {"skins.json", "backgrounds.json", "effects.json",
                                                   "colors.json"};

struct ScratchThemes {
    std::filesystem::path Content = lp::fuzz::ScratchFolder() / "themes-content";
    std::array<std::string, ThemeFiles.size()> Shipped;
    size_t Replaced = 0;  // the file that holds the last input

    ScratchThemes() {
        const std::filesystem::path source =
            std::filesystem::path(LETTERPATH_CONTENT_DIR) / "themes";
        std::filesystem::create_directories(Content / "themes");
        for (size_t i = 0; i < ThemeFiles.size(); ++i) {
            std::ifstream in(source / ThemeFiles[i], std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            Shipped[i] = text.str();
            lp::fuzz::WriteFile(Content / "themes" / ThemeFiles[i], Shipped[i]);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchThemes themes;
    if (size == 0) {
        return 0;
    }
    const size_t replaced = data[0] % ThemeFiles.size();
    if (replaced != themes.Replaced) {
        lp::fuzz::WriteFile(themes.Content / "themes" / ThemeFiles[themes.Replaced],
                            themes.Shipped[themes.Replaced]);
        themes.Replaced = replaced;
    }
    lp::fuzz::WriteFile(themes.Content / "themes" / ThemeFiles[replaced],
                        lp::fuzz::AsText(data + 1, size - 1));
    try {
        (void)lp::LoadThemeCatalogue(themes.Content);
    } catch (const lp::ContentError&) {
    }
    return 0;
}
