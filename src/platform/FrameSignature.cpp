/*
 * Turns a frame's draw calls into hash values instead of pixels, so that frames can be compared
 * without being drawn. Each call mixes in a tag for its kind and then its arguments, all of which
 * end up in the one Mix that takes a word. While inAmbient is set, the words go to a separate
 * hash, which lets ambient changes be told from the rest. The shape, sprite and text calls also
 * pass their bounds to NoteAmbient.
 */
#include "platform/FrameSignature.h"

#include <bit>
#include <cstring>

#include "platform/DrawBounds.h"
#include "platform/Image.h"
#include "platform/RichText.h"

namespace lp {

namespace {

// Mixed in ahead of the arguments, so that calls of different kinds with equal arguments still
// hash apart.
enum Call : uint64_t {
    ClearCall = 1,
    RoundedCall,
    TrianglesCall,
    SpriteCall,
    TextCall,
    PushCall,
    PopCall
};

}  // namespace

void FrameSignature::Mix(uint64_t word) {
    // FNV-1a over whole words, with a final spread so nearby values land far apart.
    uint64_t& into = inAmbient ? ambientValue : value;
    // The multiplication after each xor makes order count: the same two calls swapped give another
    // value, as overlapping draws would give another picture.
    into ^= word;
    into *= 0x100000001b3ull;
    into ^= into >> 29;
}

// Compares bits, not values, so 0.0 and -0.0 count as different.
void FrameSignature::Mix(float number) {
    Mix(static_cast<uint64_t>(std::bit_cast<uint32_t>(number)));
}

void FrameSignature::Mix(Vec2 point) {
    Mix(point.x);
    Mix(point.y);
}

void FrameSignature::Mix(Rect rect) {
    Mix(rect.x);
    Mix(rect.y);
    Mix(rect.w);
    Mix(rect.h);
}

void FrameSignature::Mix(Color color) {
    Mix(color.r);
    Mix(color.g);
    Mix(color.b);
    Mix(color.a);
}

void FrameSignature::Mix(const Affine2& world) {
    Mix(world.a);
    Mix(world.b);
    Mix(world.c);
    Mix(world.d);
    Mix(world.tx);
    Mix(world.ty);
}

void FrameSignature::MixBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        // Copied with memcpy because the data need not be aligned for a 64-bit read.
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        Mix(word);
    }
    // Starting from the size keeps inputs of different length apart. Eleven bytes give one full
    // word, then a tail of 11 followed by the last three bytes; empty input still mixes in a zero.
    uint64_t tail = size;
    for (; i < size; ++i) {
        tail = (tail << 8) | bytes[i];
    }
    Mix(tail);
}

void FrameSignature::Clear(Color color) {
    Mix(uint64_t{ClearCall});
    Mix(color);
    // A clear has no box to note, so an ambient one marks the ambient area as unbounded.
    ambientUnbounded = ambientUnbounded || inAmbient;
}

void FrameSignature::FillRoundedRect(const Affine2& world, Rect local, float radius, Color color) {
    Mix(uint64_t{RoundedCall});
    NoteAmbient(BoundsOf(world, local));
    Mix(world);
    Mix(local);
    Mix(radius);
    Mix(color);
}

void FrameSignature::FillTriangles(const Affine2& world, std::span<const Vec2> points,
                                   Color color) {
    Mix(uint64_t{TrianglesCall});
    NoteAmbient(BoundsOf(world, points));
    Mix(world);
    Mix(color);
    MixBytes(points.data(), points.size_bytes());
}

void FrameSignature::DrawSprite(const Affine2& world, Rect local, const Sprite& sprite, Color tint,
                                FillMethod method, float fillAmount) {
    Mix(uint64_t{SpriteCall});
    NoteAmbient(BoundsOf(world, local));
    Mix(world);
    Mix(local);
    // The image by address, id and version: its pixels change only with a new version.
    Mix(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(sprite.image)));
    // The address alone would not do, since a later image can be allocated where a freed one was.
    if (sprite.image != nullptr) {
        Mix(sprite.image->Id());
        Mix(uint64_t{sprite.image->Version()});
    }
    Mix(sprite.source);
    Mix(sprite.size);
    MixBytes(sprite.border, sizeof sprite.border);
    Mix(tint);
    Mix(static_cast<uint64_t>(method));
    Mix(fillAmount);
}

void FrameSignature::DrawText(const Affine2& world, const TextLayout& layout, Vec2 origin,
                              Color tint) {
    Mix(uint64_t{TextCall});
    NoteAmbient(TextBounds(world, origin, layout.Size()));
    Mix(world);
    Mix(origin);
    Mix(tint);
    Mix(layout.Size());
    // Hashes the finished layout, so a changed wrap, position or run color shows even when the
    // text is the same.
    for (const TextLine& line : layout.Lines()) {
        Mix(line.top);
        Mix(line.baseline);
        for (const TextRun& run : line.runs) {
            MixBytes(run.text.data(), run.text.size());
            Mix(static_cast<uint64_t>(run.face));
            Mix(static_cast<uint64_t>(static_cast<uint32_t>(run.fontSize)));
            Mix(run.color);
            Mix(run.x);
            Mix(run.baseline);
            Mix(run.width);
        }
    }
}

// A clip paints nothing itself, so it is hashed but notes no bounds.
void FrameSignature::PushClip(Rect canvasRect) {
    Mix(uint64_t{PushCall});
    Mix(canvasRect);
}

void FrameSignature::PopClip() {
    Mix(uint64_t{PopCall});
}

}  // namespace lp
