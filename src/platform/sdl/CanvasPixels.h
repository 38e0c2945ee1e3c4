#pragma once

// Pieces the software canvas's files share: colour and rectangle conversions, the pixels a
// shape can touch, and the loop over a frame's damaged rectangles.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sdl/SdlCanvas.h"

namespace lp {

inline uint8_t ToByte(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

inline SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

inline bool IsOpaque(const uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        if (rgba[i * 4 + 3] != 255) {
            return false;
        }
    }
    return true;
}

// Mirrors a 32-bit surface in place.
inline void Mirror(SDL_Surface* surface, int flip) {
    auto* rows = static_cast<uint8_t*>(surface->pixels);
    const int w = surface->w;
    const int h = surface->h;
    if ((flip & SDL_FLIP_HORIZONTAL) != 0) {
        for (int y = 0; y < h; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * surface->pitch);
            std::reverse(row, row + w);
        }
    }
    if ((flip & SDL_FLIP_VERTICAL) != 0) {
        const size_t bytes = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h / 2; ++y) {
            std::swap_ranges(rows + static_cast<ptrdiff_t>(y) * surface->pitch,
                             rows + static_cast<ptrdiff_t>(y) * surface->pitch + bytes,
                             rows + static_cast<ptrdiff_t>(h - 1 - y) * surface->pitch);
        }
    }
}

// Makes the 32-bit pixels of a surface ARGB8888 and multiplies their colour by tint, in place;
// fromRgba: they are RGBA32 (bytes R, G, B, A) and swap R and B.
inline void FinishCopy(SDL_Surface* surface, bool fromRgba, SDL_Color tint) {
    const bool tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    if (!tinted && !fromRgba) {
        return;
    }
    auto* rows = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        TintRow(reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * surface->pitch),
                surface->w, tint, fromRgba);
    }
}

// A tint's colour in a kept copy's key.
inline uint32_t TintKey(SDL_Color tint) {
    return (static_cast<uint32_t>(tint.r) << 16) | (static_cast<uint32_t>(tint.g) << 8) |
           static_cast<uint32_t>(tint.b);
}

inline SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) {
        return {a.x, a.y, 0, 0};
    }
    return out;
}

// The whole pixel a vertex coordinate truncates to (kept in range for far-off shapes).
inline int Pixel(float v) {
    return static_cast<int>(std::clamp(v, -1e6f, 1e6f));
}

// The whole pixels the software renderer's triangles can touch: each vertex on the pixel it
// truncates to, with one pixel to spare on each side.
struct PixelBox {
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
};

inline PixelBox VertexPixelBox(const std::vector<SDL_Vertex>& vertices) {
    if (vertices.empty()) {
        return {};
    }
    int x0 = std::numeric_limits<int>::max();
    int y0 = std::numeric_limits<int>::max();
    int x1 = std::numeric_limits<int>::min();
    int y1 = std::numeric_limits<int>::min();
    for (const SDL_Vertex& vertex : vertices) {
        x0 = std::min(x0, Pixel(vertex.position.x));
        y0 = std::min(y0, Pixel(vertex.position.y));
        x1 = std::max(x1, Pixel(vertex.position.x));
        y1 = std::max(y1, Pixel(vertex.position.y));
    }
    return PixelBox{x0 - 1, y0 - 1, x1 - x0 + 3, y1 - y0 + 3};
}

// The pixels the waiting vertices can touch, a pixel wider on every side.
inline SDL_Rect VertexReach(const std::vector<SDL_Vertex>& vertices) {
    const PixelBox box = VertexPixelBox(vertices);
    return {box.X - 1, box.Y - 1, box.W + 2, box.H + 2};
}

template <class Draw>
void SdlCanvas::InDamage(const SDL_Rect& touched, Draw draw) {
    if (!partialFrame) {
        draw();
        return;
    }
    const SDL_Rect clip = clips.empty() ? canvasArea : clips.back();
    for (const SDL_Rect& damaged : damagePixels) {
        if (SDL_HasIntersection(&damaged, &touched) == SDL_FALSE) {
            continue;
        }
        clips.push_back(Intersect(clip, damaged));
        ApplyClip();
        draw();
        clips.pop_back();
        ApplyClip();
    }
}

}  // namespace lp
