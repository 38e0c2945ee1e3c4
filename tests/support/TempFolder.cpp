/*
 * Gives a test a scratch folder and small helpers that read or write a file whole. The folder's
 * path doubles as the ownership flag: it is set once the folder exists, and the destructor deletes
 * nothing while it is empty.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace lp::test {

TempFolder::TempFolder(std::string_view stem, std::filesystem::path base) {
    if (base.empty()) {
        std::error_code ec;
        base = std::filesystem::temp_directory_path(ec);
        if (ec) {
            base = "/tmp";
        }
    }
    std::string pattern = (base / (std::string(stem) + "-XXXXXX")).string();
    // mkdtemp replaces the six X's in the string it is given, so pattern holds the real name only
    // after the call succeeds.
    if (mkdtemp(pattern.data()) != nullptr) {
        path = pattern;
    }
}

TempFolder::~TempFolder() {
    if (!path.empty()) {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the process.
        std::filesystem::remove_all(path, ignored);
    }
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace lp::test
