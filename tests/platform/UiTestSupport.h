/*
 * Supplies platform tests with the path of their fixture folder, resolved from the source root set
 * at build time, and with a registry already holding one 8 x 4 sprite, "button".
 */
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Image.h"
#include "platform/SpriteRegistry.h"
#include "support/RecordingCanvas.h"

namespace lp::test {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(LETTERPATH_SOURCE_DIR) / "tests" / "platform" / "fixtures";
}

// A registry with the sprites the fixtures name.
struct FixtureSprites {
    FixtureSprites() : image(8, 4) { registry.Add("button", image); }
    Image image;
    SpriteRegistry registry;
};

}  // namespace lp::test
