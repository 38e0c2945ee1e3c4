#include "platform/sdl/TurnedQuad.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/PixelBlend.h"

namespace lp {

namespace {

// The pixel columns x (centres at x + 0.5) where 0 <= f0 + slope * (x + 0.5) < 1, as [from, to).
void Narrow(float f0, float slope, int& from, int& to) {
    if (std::fabs(slope) < 1e-9f) {
        if (f0 < 0.0f || f0 >= 1.0f) {
            to = from;
        }
        return;
    }
    float a = (0.0f - f0) / slope - 0.5f;
    float b = (1.0f - f0) / slope - 0.5f;
    if (a > b) {
        std::swap(a, b);
    }
    from = std::max(from, static_cast<int>(std::ceil(std::max(a, -1e6f))));
    to = std::min(to, static_cast<int>(std::floor(std::min(b, 1e6f))) + 1);
}

}  // namespace

void DrawTurnedQuad(const Texels& texels, const SDL_Rect& texelRect, const SDL_FPoint corners[4],
                    SDL_Color tint, SDL_Surface& target, const SDL_Rect& clip) {
    if (texels.pixels == nullptr || texelRect.w <= 0 || texelRect.h <= 0) {
        return;
    }
    // Screen position p = corner0 + s * across + t * down, with s and t in [0, 1).
    const float ax = corners[1].x - corners[0].x;
    const float ay = corners[1].y - corners[0].y;
    const float dx = corners[3].x - corners[0].x;
    const float dy = corners[3].y - corners[0].y;
    const float det = ax * dy - ay * dx;
    if (std::fabs(det) < 1e-6f) {
        return;
    }
    // s and t as linear functions of the pixel centre.
    const float sx = dy / det;
    const float sy = -dx / det;
    const float tx = -ay / det;
    const float ty = ax / det;
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
    }
    const SDL_Rect whole{0, 0, target.w, target.h};
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_IntersectRect(&clip, &whole, &bounds) == SDL_FALSE) {
        return;
    }
    const int x0 = std::max(bounds.x, static_cast<int>(std::floor(std::max(minX, -1e6f))));
    const int y0 = std::max(bounds.y, static_cast<int>(std::floor(std::max(minY, -1e6f))));
    const int x1 = std::min(bounds.x + bounds.w, static_cast<int>(std::ceil(std::min(maxX, 1e6f))));
    const int y1 = std::min(bounds.y + bounds.h, static_cast<int>(std::ceil(std::min(maxY, 1e6f))));
    struct Span {
        float s0 = 0.0f;  // s and t at x = 0 (its centre at 0.5 is the slope's own part)
        float t0 = 0.0f;
        int from = 0;
        int to = 0;
    };
    std::vector<Span> spans(static_cast<size_t>(std::max(0, y1 - y0)));
    for (int y = y0; y < y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f - corners[0].y;
        Span& span = spans[static_cast<size_t>(y - y0)];
        span = {sy * cy - sx * corners[0].x, ty * cy - tx * corners[0].x, x0, x1};
        Narrow(span.s0, sx, span.from, span.to);
        Narrow(span.t0, tx, span.from, span.to);
    }
    // Walked in blocks of a few rows and columns: the texels of a turned quad's pixel row lie
    // along a slant through many texture rows, which the block's next rows use again while they
    // are still in the cache. Each block's texels are gathered, then blended four at a time.
    constexpr int BlockWidth = 32;
    constexpr int BlockHeight = 8;
    uint32_t gathered[BlockWidth];
    for (int top = y0; top < y1; top += BlockHeight) {
        for (int left = x0; left < x1; left += BlockWidth) {
            for (int y = top; y < std::min(y1, top + BlockHeight); ++y) {
                const Span& span = spans[static_cast<size_t>(y - y0)];
                const int from = std::max(span.from, left);
                const int to = std::min(span.to, left + BlockWidth);
                for (int x = from; x < to; ++x) {
                    const float px = static_cast<float>(x) + 0.5f;
                    const float s = std::clamp(span.s0 + sx * px, 0.0f, 1.0f);
                    const float t = std::clamp(span.t0 + tx * px, 0.0f, 1.0f);
                    const int u = std::clamp(
                        texelRect.x + static_cast<int>(s * static_cast<float>(texelRect.w)),
                        texelRect.x, texelRect.x + texelRect.w - 1);
                    const int v = std::clamp(
                        texelRect.y + static_cast<int>(t * static_cast<float>(texelRect.h)),
                        texelRect.y, texelRect.y + texelRect.h - 1);
                    uint32_t texel = 0;  // clear where the rectangle leaves the picture
                    if (u >= 0 && v >= 0 && u < texels.width && v < texels.height) {
                        texel = reinterpret_cast<const uint32_t*>(
                            texels.pixels + static_cast<ptrdiff_t>(v) * texels.pitch)[u];
                        if (texels.rgba) {  // R and B change places
                            texel = (texel & 0xFF00FF00u) | ((texel >> 16) & 0xFFu) |
                                    ((texel & 0xFFu) << 16);
                        }
                    }
                    gathered[x - from] = texel;
                }
                if (to > from) {
                    auto* row =
                        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) +
                                                    static_cast<ptrdiff_t>(y) * target.pitch);
                    BlendRowTinted(row + from, gathered, to - from, tint);
                }
            }
        }
    }
}

}  // namespace lp
