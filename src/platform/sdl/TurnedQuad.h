#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace lp {

// The pixels a quad is textured from: rows of ARGB8888, or of RGBA32 when rgba; or, with alpha,
// rows of `width` alpha values of one colour (colour's RGB, ARGB8888).
struct Texels {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    bool rgba = false;
    const uint8_t* alpha = nullptr;
    uint32_t colour = 0;
};

// An ARGB8888 picture whose texels all have one colour and differ only in alpha (clear texels
// count as any colour: they draw nothing): that colour and the alphas, row by row. A turned
// quad reads a quarter of the bytes from these, for the same pixels.
struct AlphaTexels {
    uint32_t colour = 0;
    std::vector<uint8_t> values;
};
std::optional<AlphaTexels> FindAlphaTexels(const SDL_Surface& argb);

// Draws a turned (or sheared) textured quad into an ARGB8888 target, inside clip: corners are
// the screen positions of the texel rectangle's top-left, top-right, bottom-right and
// bottom-left corners. Each pixel whose centre falls inside takes the texel under it (nearest,
// as the software renderer samples triangles), coloured by tint and blended with its alpha as
// the software renderer blends textured triangles, so the picture is the renderer's but for the
// odd pixel along the edges. Much faster than that renderer's triangles, for a quad that turns
// every frame.
void DrawTurnedQuad(const Texels& texels, const SDL_Rect& texelRect, const SDL_FPoint corners[4],
                    SDL_Color tint, SDL_Surface& target, const SDL_Rect& clip);

}  // namespace lp
