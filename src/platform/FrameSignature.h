#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Canvas.h"

namespace lp {

// A canvas that draws nothing: it folds every call and its arguments (transforms, rectangles,
// colours, images with their versions, laid-out text, clips) into one 64-bit value. Two frames
// with the same value draw the same picture, so a window need not draw or present the second.
// The calls of ambient components (see Component::ambientSpeed) go into a value of their own,
// so that a window can tell a drifting background from a change of everything else, together
// with the boxes those calls can touch, so that it can draw again only there.
class FrameSignature final : public Canvas {
public:
    void Reset(uint64_t seed = 0) {
        value = Offset ^ seed;
        ambientValue = Offset;
        inAmbient = false;
        ambientBounds.clear();
        ambientUnbounded = false;
    }
    // Everything but the ambient components' calls.
    uint64_t Value() const { return value; }
    uint64_t AmbientValue() const { return ambientValue; }
    // Whether the calls from now on are an ambient component's.
    void SetAmbient(bool ambient) { inAmbient = ambient; }
    // Canvas-unit boxes of the ambient components' draws; unbounded when one drew everywhere.
    std::span<const Rect> AmbientBounds() const { return ambientBounds; }
    bool AmbientUnbounded() const { return ambientUnbounded; }

    void Clear(Color color) override;
    void FillRoundedRect(const Affine2& world, Rect local, float radius, Color color) override;
    void FillTriangles(const Affine2& world, std::span<const Vec2> points, Color color) override;
    void DrawSprite(const Affine2& world, Rect local, const Sprite& sprite, Color tint,
                    FillMethod method, float fillAmount) override;
    void DrawText(const Affine2& world, const TextLayout& layout, Vec2 origin, Color tint) override;
    void PushClip(Rect canvasRect) override;
    void PopClip() override;

private:
    static constexpr uint64_t Offset = 0xcbf29ce484222325ull;
    void Mix(uint64_t word);
    void Mix(float number);
    void Mix(Vec2 point);
    void Mix(Rect rect);
    void Mix(Color color);
    void Mix(const Affine2& world);
    void MixBytes(const void* data, size_t size);
    void NoteAmbient(const Rect& bounds) {
        if (inAmbient) {
            ambientBounds.push_back(bounds);
        }
    }

    uint64_t value = Offset;
    uint64_t ambientValue = Offset;
    bool inAmbient = false;
    std::vector<Rect> ambientBounds;
    bool ambientUnbounded = false;
};

}  // namespace lp
