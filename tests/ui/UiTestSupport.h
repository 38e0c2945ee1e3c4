/*
 * Supports UI tests with the fixture folder, a ready sprite registry and a canvas that draws
 * nothing. Each recorded drawing or clipping call is appended to one list in the order it arrives,
 * so a test can check both content and order.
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

namespace lp::test {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(LETTERPATH_SOURCE_DIR) / "tests" / "ui" / "fixtures";
}

// A registry with the sprites the fixtures name.
struct FixtureSprites {
    // image is declared before registry, so it is built first and destroyed last, and outlives any
    // reference the registry may hold to it.
    FixtureSprites() : image(8, 4) { registry.Add("button", image); }
    Image image;
    SpriteRegistry registry;
};

// Remembers what was drawn.
class RecordingCanvas : public Canvas {
public:
    struct Call {
        std::string kind;
        Affine2 world;
        Rect rect;
        Color color;
        // Sprite calls set these two; the other kinds keep the defaults.
        FillMethod method = FillMethod::Simple;
        float fill = 1.0f;
    };
    std::vector<Call> calls;
    int clipDepth = 0;
    int maxClipDepth = 0;

    void Clear(Color) override {}
    void FillRoundedRect(const Affine2& world, Rect local, float, Color color) override {
        calls.push_back({"rect", world, local, color});
    }
    void FillTriangles(const Affine2& world, std::span<const Vec2>, Color color) override {
        calls.push_back({"triangles", world, {}, color});
    }
    void DrawSprite(const Affine2& world, Rect local, const Sprite&, Color tint, FillMethod method,
                    float fillAmount) override {
        calls.push_back({"sprite", world, local, tint, method, fillAmount});
    }
    void DrawText(const Affine2& world, const TextLayout&, Vec2, Color tint) override {
        calls.push_back({"text", world, {}, tint});
    }
    void PushClip(Rect rect) override {
        calls.push_back({"clip", {}, rect, {}});
        // The depth is raised before the comparison, so the new clip counts: push, push, pop, push
        // leaves both values at 2. Matched pushes and pops bring clipDepth back to 0.
        maxClipDepth = std::max(maxClipDepth, ++clipDepth);
    }
    void PopClip() override {
        calls.push_back({"unclip", {}, {}, {}});
        --clipDepth;
    }
};

}  // namespace lp::test
