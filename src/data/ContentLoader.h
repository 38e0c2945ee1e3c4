#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Languages.h"

namespace lp {

// Malformed content. The message names the file and the entry, e.g.
// "content/languages/English/levels.json: level 12 (LevelGrids[11]), cell (4, 1): ...".
// The game treats it as a start-up error (exit status 2).
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads <contentDir>/languages/languages.json and every language's texts.json. Levels and
// dictionaries are left for LoadLanguageData, unless `loadEverything` asks for them too, every
// level read and checked. Throws ContentError.
LanguagesInfo LoadContent(const std::filesystem::path& contentDir, bool loadEverything = false);

// Opens the level list (levels.json; each level is read and checked when first used), loads
// the dictionary (bonus-words.txt) and builds its lookup index with the language's own case
// rules (`Country::Locale`), unless already loaded. Throws ContentError.
void LoadLanguageData(Country& country);

// The whole file as bytes. Throws ContentError naming the file when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

// A built level list read whole: the WordData JSON form, at least one level, every layout sound.
WordData ReadLevelList(const std::filesystem::path& file);
// One word a line (UTF-8, "\r\n" accepted, blank lines skipped).
ExtraWordSource ReadBonusWords(const std::filesystem::path& file);

}  // namespace lp
