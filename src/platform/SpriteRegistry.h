#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Canvas.h"

namespace lp {

class ImageLibrary;

// Sprites by name, as layouts refer to them. Game code fills it with procedural images or with
// the PNGs of a folder before it loads layouts.
class SpriteRegistry {
public:
    // The registry layouts use unless given another.
    static SpriteRegistry& Instance();

    // Adds or replaces a sprite. The sprite's image must outlive the registry's use of it.
    void Add(std::string name, Sprite sprite);
    // Adds the whole image as a sprite at its pixel size.
    void Add(std::string name, const Image& image);
    const Sprite* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    void Clear() { sprites.clear(); }

    // Registers every *.png of folder (not recursive) under its file name without extension,
    // loading through images. Files that fail to load are skipped and named in errors. Returns
    // how many were added.
    size_t AddFolder(const std::filesystem::path& folder, ImageLibrary& images,
                     std::vector<std::string>* errors = nullptr);

private:
    std::map<std::string, Sprite, std::less<>> sprites;
};

}  // namespace lp
