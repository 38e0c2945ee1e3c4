/*
 * Gives the fuzz targets real files to read: a folder named after the process, a writer that
 * replaces a file's text, and a copy of the language content inside that folder. Both folders are
 * made on first use by a static initialiser and reused by later calls. The content copy asks for
 * the scratch folder itself, so callers need no set-up order.
 */
#include "FuzzSupport.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace lp::fuzz {

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = std::filesystem::temp_directory_path() /
                                     ("letterpath-fuzz-" + std::to_string(::getpid()));
        // A process id can come round again, so a folder left by an earlier run is emptied before
        // use.
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base);
        return base;
    }();
    return folder;
}

void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that could not be opened also ends up here, since writing to a failed stream leaves
    // it failed.
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

const std::filesystem::path& ScratchContent() {
    static const std::filesystem::path content = [] {
        const std::filesystem::path source =
            std::filesystem::path(LETTERPATH_CONTENT_DIR) / "languages";
        const std::filesystem::path target = ScratchFolder() / "content" / "languages";
        std::filesystem::create_directories(target);
        // Copying throws if the target exists, so this relies on a fresh folder and on running
        // once.
        std::filesystem::copy_file(source / "languages.json", target / "languages.json");
        for (const auto& entry : std::filesystem::directory_iterator(source)) {
            const std::filesystem::path texts = entry.path() / "texts.json";
            // The list file is itself an entry of this folder and is passed over here, as is a
            // folder without texts.
            if (entry.is_directory() && std::filesystem::exists(texts)) {
                std::filesystem::create_directories(target / entry.path().filename());
                std::filesystem::copy_file(texts, target / entry.path().filename() / "texts.json");
            }
        }
        return ScratchFolder() / "content";
    }();
    return content;
}

}  // namespace lp::fuzz
