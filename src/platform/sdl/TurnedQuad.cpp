#include "platform/sdl/TurnedQuad.h"

#include <algorithm>
#include <cmath>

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

std::optional<AlphaTexels> FindAlphaTexels(const SDL_Surface& argb) {
    AlphaTexels found;
    found.values.resize(static_cast<size_t>(argb.w) * static_cast<size_t>(argb.h));
    bool coloured = false;
    for (int y = 0; y < argb.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb.pixels) + static_cast<ptrdiff_t>(y) * argb.pitch);
        uint8_t* alpha = found.values.data() + static_cast<size_t>(y) * static_cast<size_t>(argb.w);
        for (int x = 0; x < argb.w; ++x) {
            const uint32_t texel = row[x];
            alpha[x] = static_cast<uint8_t>(texel >> 24);
            if (alpha[x] == 0) {
                continue;
            }
            if (!coloured) {
                found.colour = texel & 0x00FFFFFFu;
                coloured = true;
            } else if ((texel & 0x00FFFFFFu) != found.colour) {
                return std::nullopt;
            }
        }
    }
    return found;
}

void DrawTurnedQuad(const Texels& texels, const SDL_Rect& texelRect, const SDL_FPoint corners[4],
                    SDL_Color tint, SDL_Surface& target, const SDL_Rect& clip) {
    if ((texels.pixels == nullptr && texels.alpha == nullptr) || texelRect.w <= 0 ||
        texelRect.h <= 0) {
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
    // The walk (its blocks and where texel steps start) is laid out on the quad's own pixels,
    // not the clip's, so a pixel comes out the same however the quad is clipped (a frame drawn
    // again only in part must match the whole one).
    const int x0 = static_cast<int>(std::floor(std::max(minX, -1e6f)));
    const int y0 = static_cast<int>(std::floor(std::max(minY, -1e6f)));
    const int x1 = static_cast<int>(std::ceil(std::min(maxX, 1e6f)));
    const int y1 = static_cast<int>(std::ceil(std::min(maxY, 1e6f)));
    const int clipX0 = std::max(bounds.x, x0);
    const int clipX1 = std::min(bounds.x + bounds.w, x1);
    const int clipY0 = std::max(bounds.y, y0);
    const int clipY1 = std::min(bounds.y + bounds.h, y1);
    if (clipX0 >= clipX1 || clipY0 >= clipY1) {
        return;
    }
    struct Span {
        float s0 = 0.0f;  // s and t at x = 0 (its centre at 0.5 is the slope's own part)
        float t0 = 0.0f;
        int from = 0;
        int to = 0;
    };
    constexpr int BlockHeight = 8;
    Span spans[BlockHeight];  // the rows of the blocks being walked
    const auto spanOf = [&](int y) {
        const float cy = static_cast<float>(y) + 0.5f - corners[0].y;
        Span span{sy * cy - sx * corners[0].x, ty * cy - tx * corners[0].x, x0, x1};
        Narrow(span.s0, sx, span.from, span.to);
        Narrow(span.t0, tx, span.from, span.to);
        return span;
    };
    // Walked in blocks of a few rows and columns: the texels of a turned quad's pixel row lie
    // along a slant through many texture rows, which the block's next rows use again while they
    // are still in the cache. Each block's texels are gathered, then blended four at a time.
    // Texel positions step along a row in 16.16 fixed point from the row's first pixel.
    constexpr int BlockWidth = 32;
    constexpr float One = 65536.0f;
    const float width = static_cast<float>(texelRect.w);
    const float height = static_cast<float>(texelRect.h);
    const auto stepOf = [](float perPixel) {
        return static_cast<int32_t>(std::clamp(perPixel * One, -1e9f, 1e9f));
    };
    const int32_t du = stepOf(sx * width);
    const int32_t dv = stepOf(tx * height);
    // Inside the picture, no texel needs its own bounds check.
    const bool inside = texelRect.x >= 0 && texelRect.y >= 0 &&
                        texelRect.x + texelRect.w <= texels.width &&
                        texelRect.y + texelRect.h <= texels.height;
    const int lastU = texelRect.w - 1;
    const int lastV = texelRect.h - 1;
    const uint8_t* const pixels = texels.pixels;
    const uint8_t* const alpha = texels.alpha;
    uint32_t gathered[BlockWidth];
    // The first block of rows that reaches into the clip, on the quad's own grid of blocks.
    const int firstTop = y0 + (clipY0 - y0) / BlockHeight * BlockHeight;
    for (int top = firstTop; top < clipY1; top += BlockHeight) {
        const int bottom = std::min(y1, top + BlockHeight);
        int bandFrom = x1;
        int bandTo = x0;
        for (int y = top; y < bottom; ++y) {
            spans[y - top] = spanOf(y);
            bandFrom = std::min(bandFrom, spans[y - top].from);
            bandTo = std::max(bandTo, spans[y - top].to);
        }
        for (int left = bandFrom; left < std::min(bandTo, clipX1); left += BlockWidth) {
            if (left + BlockWidth <= clipX0) {
                continue;
            }
            for (int y = std::max(top, clipY0); y < std::min(bottom, clipY1); ++y) {
                const Span& span = spans[y - top];
                const int start = std::max(span.from, left);
                const int from = std::max(start, clipX0);
                const int to = std::min({span.to, left + BlockWidth, clipX1});
                if (to <= from) {
                    continue;
                }
                // Stepped from the block's start in the quad, then on to the clip's edge.
                const float px = static_cast<float>(start) + 0.5f;
                const float s = std::clamp(span.s0 + sx * px, 0.0f, 1.0f);
                const float t = std::clamp(span.t0 + tx * px, 0.0f, 1.0f);
                int32_t u = static_cast<int32_t>(s * width * One) + du * (from - start);
                int32_t v = static_cast<int32_t>(t * height * One) + dv * (from - start);
                if (texels.alpha != nullptr) {
                    for (int x = from; x < to; ++x, u += du, v += dv) {
                        const int iu = texelRect.x + std::clamp(u >> 16, 0, lastU);
                        const int iv = texelRect.y + std::clamp(v >> 16, 0, lastV);
                        uint32_t texel = 0;
                        if (inside ||
                            (iu >= 0 && iv >= 0 && iu < texels.width && iv < texels.height)) {
                            texel = texels.colour |
                                    static_cast<uint32_t>(
                                        alpha[static_cast<ptrdiff_t>(iv) * texels.width + iu])
                                        << 24;
                        }
                        gathered[x - from] = texel;
                    }
                } else {
                    for (int x = from; x < to; ++x, u += du, v += dv) {
                        const int iu = texelRect.x + std::clamp(u >> 16, 0, lastU);
                        const int iv = texelRect.y + std::clamp(v >> 16, 0, lastV);
                        uint32_t texel = 0;  // clear where the rectangle leaves the picture
                        if (inside ||
                            (iu >= 0 && iv >= 0 && iu < texels.width && iv < texels.height)) {
                            texel = reinterpret_cast<const uint32_t*>(
                                pixels + static_cast<ptrdiff_t>(iv) * texels.pitch)[iu];
                        }
                        gathered[x - from] = texel;
                    }
                }
                if (texels.rgba && alpha == nullptr) {  // R and B change places
                    for (int i = 0; i < to - from; ++i) {
                        const uint32_t texel = gathered[i];
                        gathered[i] = (texel & 0xFF00FF00u) | ((texel >> 16) & 0xFFu) |
                                      ((texel & 0xFFu) << 16);
                    }
                }
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) +
                                                        static_cast<ptrdiff_t>(y) * target.pitch);
                BlendRowTinted(row + from, gathered, to - from, tint);
            }
        }
    }
}

}  // namespace lp
