/*
 * Keeps sprites in a map by name and answers lookups with pointers into it. The Image overload of
 * Add wraps a whole image in a Sprite and passes it to the other overload, and AddFolder does the
 * same for the PNGs it loads. A Sprite stores a bare pointer to its image.
 */
#include "platform/SpriteRegistry.h"

#include <algorithm>

#include "platform/Image.h"

namespace lp {

SpriteRegistry& SpriteRegistry::Instance() {
    static SpriteRegistry registry;
    return registry;
}

void SpriteRegistry::Add(std::string name, Sprite sprite) {
    sprites.insert_or_assign(std::move(name), sprite);
}

void SpriteRegistry::Add(std::string name, const Image& image) {
    Sprite sprite;
    sprite.image = &image;
    sprite.size = {static_cast<float>(image.Width()), static_cast<float>(image.Height())};
    Add(std::move(name), sprite);
}

// The map's std::less<> takes a string_view directly, so no std::string is built. The pointer
// survives later Adds, which overwrite a sprite in place, but not Clear.
const Sprite* SpriteRegistry::Find(std::string_view name) const {
    auto found = sprites.find(name);
    return found == sprites.end() ? nullptr : &found->second;
}

size_t SpriteRegistry::AddFolder(const std::filesystem::path& folder, ImageLibrary& images,
                                 std::vector<std::string>* errors) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            files.push_back(entry.path());
        }
    }
    if (ec && errors != nullptr) {
        errors->push_back(folder.string() + ": " + ec.message());
    }
    // Directory order is unspecified; sorting makes load and error order repeatable.
    std::sort(files.begin(), files.end());
    size_t added = 0;
    for (const auto& file : files) {
        std::string error;
        const Image* image = images.Load(file.string(), error);
        if (image == nullptr) {
            if (errors != nullptr) {
                errors->push_back(error);
            }
            continue;
        }
        Add(file.stem().string(), *image);
        ++added;
    }
    return added;
}

}  // namespace lp
