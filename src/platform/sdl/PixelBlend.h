#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace lp {

// Rows of ARGB8888 pixels blended exactly as SDL's software blitter blends them on x86 (its
// per-pixel alpha blit, and its general blit when an alpha modulation is set), so a frame drawn
// with these has the same pixels as one drawn through the software renderer, in a fraction of
// the time: four pixels at a time, where SDL's general blit takes one, with a division each.

// x / 255 for x in 0 .. 65280, as integer division rounds it.
inline uint32_t Div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// The general blit's source for one pixel drawn with alpha modulation: its alpha scaled, its
// colour premultiplied by that.
inline uint32_t PremultiplyPixel(uint32_t s, uint32_t modulation) {
    const uint32_t a = Div255((s >> 24) * modulation);
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= Div255(((s >> shift) & 0xFF) * a) << shift;
    }
    return out;
}

// The rest of the general blit: a premultiplied p + dst * (255 - p's alpha) / 255, every channel.
inline uint32_t OverPixel(uint32_t d, uint32_t p) {
    const uint32_t a = p >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= (((p >> shift) & 0xFF) + Div255(((d >> shift) & 0xFF) * (255 - a))) << shift;
    }
    return out;
}

// One pixel of the general blit with alpha modulation.
inline uint32_t BlendPixelModulated(uint32_t d, uint32_t s, uint32_t modulation) {
    return OverPixel(d, PremultiplyPixel(s, modulation));
}

// How a copy meets the pixels under it.
enum class BlitBlend {
    Replace,  // SDL_BLENDMODE_NONE
    // SDL_BLENDMODE_BLEND: the per-pixel alpha blit at alpha 255, the general blit below it
    Blend,
    // SDL_BLENDMODE_BLEND with the general blit's formula at every alpha, as the software
    // renderer blends textured triangles
    General,
    // the general blit with pixels premultiplied already (PremultiplyRow, at the alpha drawn)
    Premultiplied,
};

// src over dst with the source pixels' own alpha.
void BlendRow(uint32_t* dst, const uint32_t* src, int count);
// src over dst with the source pixels' alpha times alpha / 255 (the general blit).
void BlendRowModulated(uint32_t* dst, const uint32_t* src, int count, uint8_t alpha);

// The general blit's first steps for pixels drawn at one alpha modulation again and again, done
// once: PremultiplyPixel of each. BlendRowPremultiplied then does the rest, PremultiplyRow and
// BlendRowPremultiplied together drawing what BlendRowModulated does.
void PremultiplyRow(uint32_t* dst, const uint32_t* src, int count, uint8_t alpha);
void BlendRowPremultiplied(uint32_t* dst, const uint32_t* src, int count);

// src coloured by tint (every channel, alpha too, times tint's / 255) over dst with the general
// blit's formula: how the software renderer blends a tinted textured triangle's texels.
void BlendRowTinted(uint32_t* dst, const uint32_t* src, int count, SDL_Color tint);

// Multiplies the colour of count ARGB8888 pixels by tint's (alpha kept), as a copy's colour
// modulation does; fromRgba: they are RGBA32 pixels read as 32-bit words, made ARGB8888 first.
void TintRow(uint32_t* row, int count, SDL_Color tint, bool fromRgba);

// Draws count pixels of one colour over dst as a row of that colour is drawn with that blend
// and alpha modulation.
void FillRowBlended(uint32_t* dst, int count, uint32_t colour, BlitBlend blend, uint8_t alpha);

// Copies rect of one surface to the same place in another of the same size when both are 32-bit
// with the same colour masks (ARGB8888 into the window's XRGB8888: the same bytes); false, with
// nothing copied, otherwise.
bool CopyArgbRect(const SDL_Surface& source, SDL_Surface& target, const SDL_Rect& rect);

// Sets every pixel of rect (clipped to the surface) of a 32-bit surface to colour: what
// SDL_FillRect does, a dozen times faster for the small rectangles of a frame drawn in part.
void FillArgb(SDL_Surface& target, const SDL_Rect& rect, uint32_t colour);

// Resizes part of a 32-bit surface into the whole of another (the same byte order), filtered as
// SDL 2.26's SDL_SoftStretchLinear filters on x86 (its SSE2 path: 7-bit weights, the vertical
// mix kept whole for the horizontal one), pixel for pixel, in about a third of its time: each
// row's vertical mix is made once per source column instead of twice per pixel. False when it
// cannot (no SSE2, a part under 2 pixels wide or high, or outside from): resize with SDL then.
// The scratch's vectors only grow, so a caller that keeps one allocates nothing once warm.
struct StretchScratch {
    std::vector<int32_t> column;
    std::vector<int32_t> weights;
    std::vector<uint16_t> mixed;
};
bool StretchLinear(const SDL_Surface& from, const SDL_Rect& part, SDL_Surface& to,
                   StretchScratch& scratch);

// Where an image is one colour: in each row, the pixels from begin to end (one run a row,
// possibly empty), so drawing that part needs no reads of the image.
struct SolidRuns {
    uint32_t colour = 0;
    std::vector<int32_t> begin;
    std::vector<int32_t> end;
};
// The runs of colour in an ARGB8888 image; rows whose run is short have none.
SolidRuns FindSolidRuns(const SDL_Surface& image, uint32_t colour);

// Draws the whole of source (ARGB8888) with its top-left pixel at `at` into target (ARGB8888),
// only inside clip, with that blend and alpha modulation: the same pixels as the software
// renderer's copy of that texture (its textured triangles for BlitBlend::General).
// With solid, the runs of source in it are filled with their colour instead of read.
void BlitArgb(const SDL_Surface& source, SDL_Surface& target, SDL_Point at, const SDL_Rect& clip,
              BlitBlend blend, uint8_t alpha, const SolidRuns* solid = nullptr);

}  // namespace lp
