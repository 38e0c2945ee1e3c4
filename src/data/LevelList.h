#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/LevelRecords.h"

namespace lp {

// A language's level list (levels.json) as the game plays it. Opening the list only finds where
// each level's entry lies in the file; a level is read and its layout checked when it is first
// asked for, so a start reads the one level it shows. A broken level is a ContentError that
// names the file and the level, wherever it is met. Safe to share between threads.
class LevelList {
public:
    // An empty list (before a language is loaded).
    LevelList() = default;
    // `text` is the file's content and `name` the file, for messages. A text that is no level
    // list, or a list without a level, is read whole and throws the ContentError of the file.
    LevelList(std::string text, std::string name);
    LevelList(const LevelList&) = delete;
    LevelList& operator=(const LevelList&) = delete;

    // Reads the file. Throws ContentError.
    static std::shared_ptr<const LevelList> Open(const std::filesystem::path& file);

    std::size_t Count() const { return levels.size(); }
    // LevelGrids[index] (level index + 1). Throws ContentError when its entry is broken.
    const LevelGrideInfo& Level(std::size_t index) const;
    // Reads and checks every level: the first entry that does not read, else every layout
    // problem of the list (the first one named), is a ContentError.
    void CheckAll() const;
    // Every level, all checked. Throws ContentError.
    WordData ToWordData() const;

private:
    struct Extent {
        std::size_t Begin = 0;
        std::size_t End = 0;
    };

    LevelGrideInfo ReadEntry(std::size_t index) const;

    std::string name;
    std::string text;
    std::vector<Extent> extents;  // empty when the text was read whole
    mutable std::mutex mutex;
    mutable std::vector<std::unique_ptr<const LevelGrideInfo>> levels;  // null until read
};

}  // namespace lp
