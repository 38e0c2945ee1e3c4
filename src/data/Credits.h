#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lp {

// The credits of the content's word lists: content/licenses/credits.txt (the page the game
// shows) and every notice and licence text beside it (notices/*.txt, texts/*.txt), which the
// word lists' licences ask to ship with the game.
struct CreditsFile {
    std::string Name;  // relative to content/licenses, e.g. "notices/hunspell-ru.txt"
    std::string Text;
};

// The credits page. Throws ContentError naming the file when it cannot be read.
std::string ReadCreditsPage(const std::filesystem::path& contentDir);
// The notices, then the licence texts, each folder in file-name order.
std::vector<CreditsFile> ReadLicenceFiles(const std::filesystem::path& contentDir);

}  // namespace lp
