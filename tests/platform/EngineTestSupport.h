#pragma once

#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Engine.h"

namespace lp::test {

// An Engine stepped one headless frame at a time, frames counted from 1.
struct EngineFixture {
    // Declared before the engine so that hooks run by the engine's teardown can still write it.
    std::vector<std::string> log;
    Engine engine{WallClock::Virtual(WallClock::TimePoint{})};

    void Step(int frames = 1, Canvas* canvas = nullptr) {
        for (int i = 0; i < frames; ++i) {
            engine.RunHeadlessFrame({}, canvas);
        }
    }
    uint64_t Frame() const { return engine.Clock().frame; }
    Node& Screen() { return engine.ScreenRoot(); }
};

// Notes each draw call with the name its caller attaches (via the tint's alpha or the rect).
class RecordingCanvas final : public Canvas {
public:
    struct Call {
        std::string what;
        Affine2 world;
        Rect local;
        Color color;
    };
    std::vector<Call> calls;

    void Clear(Color color) override { calls.push_back({"clear", {}, {}, color}); }
    void FillRoundedRect(const Affine2& world, Rect local, float, Color color) override {
        calls.push_back({"rect", world, local, color});
    }
    void FillTriangles(const Affine2& world, std::span<const Vec2>, Color color) override {
        calls.push_back({"triangles", world, {}, color});
    }
    void DrawSprite(const Affine2& world, Rect local, const Sprite&, Color tint, FillMethod,
                    float) override {
        calls.push_back({"sprite", world, local, tint});
    }
    void DrawText(const Affine2& world, const TextLayout&, Vec2, Color tint) override {
        calls.push_back({"text", world, {}, tint});
    }
    void PushClip(Rect canvasRect) override { calls.push_back({"push", {}, canvasRect, {}}); }
    void PopClip() override { calls.push_back({"pop", {}, {}, {}}); }
};

}  // namespace lp::test
