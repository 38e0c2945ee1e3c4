/*
 * Reads the credits page and the licence files below the content folder, turning the chosen files
 * on disk into pairs of relative name and whole text.
 */
#include "data/Credits.h"

#include <algorithm>

#include "data/ContentLoader.h"

namespace lp {

namespace {

std::filesystem::path LicencesDir(const std::filesystem::path& contentDir) {
    return contentDir / "licenses";
}

}  // namespace

std::string ReadCreditsPage(const std::filesystem::path& contentDir) {
    return ReadWholeFile(LicencesDir(contentDir) / "credits.txt");
}

std::vector<CreditsFile> ReadLicenceFiles(const std::filesystem::path& contentDir) {
    std::vector<CreditsFile> files;
    for (const char* folder : {"notices", "texts"}) {
        const std::filesystem::path dir = LicencesDir(contentDir) / folder;
        std::vector<std::filesystem::path> paths;
        std::error_code ec;
        // With the error code overload, a folder that cannot be opened gives an empty range, so a
        // missing folder adds no files instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".txt") {
                paths.push_back(entry.path());
            }
        }
        // Directory iteration has no specified order; this sort is what makes the result the same
        // on every file system.
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths) {
            files.push_back(
                {std::string(folder) + "/" + path.filename().string(), ReadWholeFile(path)});
        }
    }
    return files;
}

}  // namespace lp
