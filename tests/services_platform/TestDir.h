/*
 * Gives each test a folder of its own that vanishes with its TestDir object, and small helpers to
 * read and write whole files inside it.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace lp::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TestDir {
public:
    TestDir() {
        std::random_device device;
        // Two random numbers in the name keep test processes running side by side out of each
        // other's folders.
        path = std::filesystem::temp_directory_path() /
               ("letterpath-services-" + std::to_string(device()) + std::to_string(device()));
        std::filesystem::create_directories(path);
    }
    ~TestDir() {
        std::error_code code;
        // The error_code form reports failure without throwing, which matters in a destructor.
        std::filesystem::remove_all(path, code);
    }
    // A copy would delete the folder while the other object still uses it.
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

private:
    std::filesystem::path path;
};

// A file that cannot be opened gives an empty list, the same as an empty file.
inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace lp::test
