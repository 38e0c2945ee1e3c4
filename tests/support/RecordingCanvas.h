#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "platform/Canvas.h"

namespace lp::test {

// Remembers what was drawn, in order: "rect", "triangles", "sprite", "text", and "clip" and
// "unclip" for the clip stack (its depth is followed too). A frame's clear is noted apart
// (clearedFirst: it came before any drawing), so the calls are the frame's drawing only.
class RecordingCanvas final : public Canvas {
public:
    struct Call {
        std::string kind;
        Affine2 world;
        Rect rect;
        Color color;
        FillMethod method = FillMethod::Simple;
        float fill = 1.0f;
    };
    std::vector<Call> calls;
    int clears = 0;
    bool clearedFirst = false;
    int clipDepth = 0;
    int maxClipDepth = 0;

    void Clear(Color) override {
        if (clears++ == 0 && calls.empty()) {
            clearedFirst = true;
        }
    }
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
        maxClipDepth = std::max(maxClipDepth, ++clipDepth);
    }
    void PopClip() override {
        calls.push_back({"unclip", {}, {}, {}});
        --clipDepth;
    }
};

// Draws nothing (benchmarks that time the frame without the drawing).
class NullCanvas final : public Canvas {
public:
    void Clear(Color) override {}
    void FillRoundedRect(const Affine2&, Rect, float, Color) override {}
    void FillTriangles(const Affine2&, std::span<const Vec2>, Color) override {}
    void DrawSprite(const Affine2&, Rect, const Sprite&, Color, FillMethod, float) override {}
    void DrawText(const Affine2&, const TextLayout&, Vec2, Color) override {}
    void PushClip(Rect) override {}
    void PopClip() override {}
};

}  // namespace lp::test
