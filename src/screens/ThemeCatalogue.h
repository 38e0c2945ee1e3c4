#pragma once

#include <filesystem>

#include "screens/SkinInfo.h"

namespace lp {

// Reads the theme content of <contentDir>/themes: skins.json (the tiles), backgrounds.json,
// effects.json and colors.json (the level screen's colour tables), and checks it: ids in their
// rows and numbered 1, 2, ... in each row, tiles naming backgrounds and effects that exist,
// unlock numbers that can be reached, known picture styles and effect kinds with the colours
// they need, and the starting tiles 301, 101 and 201 free from the first start. Tile icons are
// named "ThemeIcon" + id. Throws ContentError naming the file and the entry.
ThemeCatalogue LoadThemeCatalogue(const std::filesystem::path& contentDir);

// The same checks on a catalogue already in memory; `folder` names the files in messages.
void ValidateThemeCatalogue(const ThemeCatalogue& catalogue, const std::filesystem::path& folder);

}  // namespace lp
