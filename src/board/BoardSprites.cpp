#include "board/BoardSprites.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/Image.h"

namespace lp {
namespace {

constexpr int SpritePixels = 128;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Signed distance to a rectangle [x0,x1] x [y0,y1] whose corners have their own radii
// (radius order: top-left, top-right, bottom-left, bottom-right; y grows downwards).
float RoundedRectDistance(float x, float y, float x0, float y0, float x1, float y1,
                          const std::array<float, 4>& radius) {
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    const bool right = x > cx;
    const bool bottom = y > cy;
    const float r = radius[(bottom ? 2 : 0) + (right ? 1 : 0)];
    const float hx = (x1 - x0) * 0.5f;
    const float hy = (y1 - y0) * 0.5f;
    const float qx = std::fabs(x - cx) - (hx - r);
    const float qy = std::fabs(y - cy) - (hy - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// A band piece: edges marked as joined reach the image edge, others are inset; a corner
// between two free edges is rounded. Bit order of joined: up, left, right, down.
std::unique_ptr<Image> MakeBandImage(bool up, bool left, bool right, bool down) {
    const float n = SpritePixels;
    const float inset = BandInset * n;
    const float radius = BandRadius * n;
    // Joined sides reach far past the image, so neither the edge nor the rim shows there.
    const float x0 = left ? -n : inset;
    const float x1 = right ? 2.0f * n : n - inset;
    const float y0 = up ? -n : inset;
    const float y1 = down ? 2.0f * n : n - inset;
    const std::array<float, 4> radii{
        (!up && !left) ? radius : 0.0f, (!up && !right) ? radius : 0.0f,
        (!down && !left) ? radius : 0.0f, (!down && !right) ? radius : 0.0f};
    return MakePaintedImage(SpritePixels, SpritePixels, [=](float x, float y, float pixel) {
        const float d = RoundedRectDistance(x, y, x0, y0, x1, y1, radii);
        const float alpha = Clamp01(0.5f - d / pixel);
        // A slightly darker rim along the outline, so the band keeps an edge on any backdrop.
        const float rim = Clamp01((d + 5.0f) / 4.0f);
        const float shade = 1.0f - 0.18f * rim;
        return Color{shade, shade, shade, alpha};
    });
}

// The tile of an idle cell: rounded, lit from above, with a darker lip at the bottom.
std::unique_ptr<Image> MakeTileImage() {
    const float n = SpritePixels;
    const float inset = 0.05f * n;
    const float radius = 0.2f * n;
    const std::array<float, 4> radii{radius, radius, radius, radius};
    return MakePaintedImage(SpritePixels, SpritePixels, [=](float x, float y, float pixel) {
        const float body =
            RoundedRectDistance(x, y, inset, inset, n - inset, n - inset - 7.0f, radii);
        const float lip =
            RoundedRectDistance(x, y, inset, inset + 7.0f, n - inset, n - inset, radii);
        const float bodyAlpha = Clamp01(0.5f - body / pixel);
        const float lipAlpha = Clamp01(0.5f - lip / pixel);
        const float t = y / n;
        const float face = 1.0f - 0.07f * t;
        const float lipShade = 0.72f;
        const float alpha = std::max(bodyAlpha, lipAlpha);
        if (alpha <= 0.0f) {
            return Color{1.0f, 1.0f, 1.0f, 0.0f};
        }
        const float shade =
            (face * bodyAlpha + lipShade * lipAlpha * (1.0f - bodyAlpha)) / std::max(alpha, 1e-4f);
        return Color{shade, shade, shade, alpha};
    });
}

// The fillet at an inner corner, drawn for RightBottom: the image's top-left area is the
// corner cell's corner; the arc is centred towards the bottom right, away from the word.
std::unique_ptr<Image> MakeCornerImage() {
    const float n = SpritePixels;
    // In units of the band inset: the piece spans [-1, 2.5] around the corner point, the arc is
    // centred at (2.5, 2.5) with radius 3.5 (tangent to both neighbours' inset edges).
    const float unit = n / 3.5f;
    return MakePaintedImage(SpritePixels, SpritePixels, [=](float x, float y, float pixel) {
        const float px = x / unit - 1.0f;
        const float py = y / unit - 1.0f;
        const float d = std::hypot(px - 2.5f, py - 2.5f) - 3.5f;
        const float alpha = Clamp01(d * unit / pixel + 0.5f);
        return Color{1.0f, 1.0f, 1.0f, alpha};
    });
}

BoardSprites MakeSprites(ImageLibrary& images) {
    BoardSprites sprites;
    auto add = [&](const std::string& name, std::unique_ptr<Image> image) {
        const Image* kept = images.Add("board/" + name, std::move(image));
        Sprite sprite;
        sprite.image = kept;
        sprite.size = {static_cast<float>(kept->Width()), static_cast<float>(kept->Height())};
        return sprite;
    };
    sprites.LetterTile = add("LetterTile", MakeTileImage());
    // Joined sides per finish sprite index: up, left, right, down.
    static constexpr bool Sides[15][4] = {
        {false, false, true, false}, {false, true, false, false}, {false, false, false, true},
        {true, false, false, false}, {false, true, true, false},  {false, true, true, true},
        {true, true, true, false},   {true, false, false, true},  {true, false, true, true},
        {true, true, false, true},   {true, false, true, false},  {false, false, true, true},
        {false, true, false, true},  {true, true, false, false},  {true, true, true, true},
    };
    for (size_t i = 0; i < 15; ++i) {
        sprites.FinishSprites[i] =
            add("Finish" + std::to_string(i),
                MakeBandImage(Sides[i][0], Sides[i][1], Sides[i][2], Sides[i][3]));
    }
    sprites.CornerPiece = add("CornerPiece", MakeCornerImage());
    sprites.Glow = add("Glow", MakeSoftCircleImage(SpritePixels, Color{1, 1, 1, 1}, 0.8f));
    return sprites;
}

}  // namespace

const BoardSprites& GetBoardSprites(ImageLibrary& images) {
    static const BoardSprites sprites = MakeSprites(images);
    return sprites;
}

const BoardSprites& GetBoardSprites() {
    return GetBoardSprites(ImageLibrary::Instance());
}

}  // namespace lp
