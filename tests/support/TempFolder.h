#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lp::test {

// A fresh folder of its own under `base` (empty: the temporary folder, TMPDIR), made with mkdtemp
// so that tests running in parallel processes never share one; removed with everything in it
// when the helper goes. Path() is empty when the folder could not be made.
class TempFolder {
public:
    explicit TempFolder(std::string_view stem = "letterpath", std::filesystem::path base = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }

private:
    std::filesystem::path path;
};

// Small file helpers for what tests write into and read back from such a folder.
std::vector<std::string> ReadLines(const std::filesystem::path& file);
std::string ReadText(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes);

}  // namespace lp::test
