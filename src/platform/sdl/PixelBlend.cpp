/*
 * Blends, tints, fills, copies and scales 32-bit pixels in memory. The row functions take four
 * pixels at a time where SSE2 exists and leave the rest of the row to a scalar loop, so a formula
 * changed in one must be changed in the other, or a pixel's result will depend on its column. Two
 * roundings run side by side: the plain blend shifts by 8, while the modulated, tinted and
 * premultiplied ones divide by 255. BlitArgb clips a picture, picks the row function for its blend
 * mode, and may fill known runs of one colour through FillRowBlended, which has to round the same
 * way.
 */
#include "platform/sdl/PixelBlend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lp {

namespace {

// One pixel of the per-pixel alpha blit: opaque and clear source pixels are taken and skipped
// as they are; the others mix each channel as (s * a >> 8) + (d * (255 - a) >> 8), the alpha
// channel with 255 for s's weight.
inline uint32_t BlendPixel(uint32_t d, uint32_t s) {
    // Alpha is the top byte, and the shifts 0, 8 and 16 below reach blue, green and red.
    const uint32_t a = s >> 24;
    if (a == 0) {
        return d;
    }
    if (a == 255) {
        return s;
    }
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t weight = shift == 24 ? 255 : a;
        // With a = 128, a source channel of 200 over 100 gives (25600 >> 8) + (12700 >> 8) = 100 +
        // 49 = 149. Each product is shifted before the sum, so both parts lose their fraction
        // separately; adding first could give a different result.
        const uint32_t c =
            (((s >> shift) & 0xFF) * weight >> 8) + (((d >> shift) & 0xFF) * (255 - a) >> 8);
        out |= std::min(c, 255u) << shift;
    }
    return out;
}

#if defined(__SSE2__)

// Eight 16-bit lanes, x / 255 each (x up to 65280), as Div255 rounds it: (x + 1) * 257 >> 16
// is the same number for every such x, in two instructions.
inline __m128i Div255x8(__m128i x) {
    // The limit on x keeps x + 1 within 16 bits, and mulhi returns the upper half of the product,
    // which is the shift by 16. The result is rounded down: 254 gives 65535 >> 16 = 0, and 255
    // gives 65792 >> 16 = 1.
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_set1_epi16(257));
}

// Each pixel's alpha in its four lanes (two pixels of 16-bit lanes B, G, R, A).
inline __m128i SpreadAlpha(__m128i pixels16) {
    // The selector 0xFF picks lane 3, the alpha, for all four places; the low shuffle serves the
    // first pixel and the high one the second.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, 0xFF), 0xFF);
}

// BlendPixel's mix for two pixels, without its shortcuts for clear and opaque ones; BlendRow has
// to put those back afterwards.
inline __m128i BlendPair(__m128i s16, __m128i d16) {
    const __m128i alphaLanes = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m128i a = SpreadAlpha(s16);
    // Or-ing 0xFF into the alpha lanes makes their weight 255 and leaves the pixel's own alpha as
    // the weight of the colour lanes.
    const __m128i weight = _mm_or_si128(a, alphaLanes);
    // For a value up to 255, xor with 0xFF is the same as 255 minus it. The products reach at most
    // 65025, so they fit an unsigned 16-bit lane and need the logical shift used below.
    const __m128i inverse = _mm_xor_si128(a, _mm_set1_epi16(0xFF));
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, weight), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d16, inverse), 8));
}

// The general blit's source: alpha times the modulation, colour times that alpha.
inline __m128i PremultiplyPair(__m128i s16, __m128i modulation) {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    // With alpha 128 and modulation 128 this gives 16384 / 255 = 64, and a colour channel of 200
    // then becomes 12800 / 255 = 50.
    const __m128i a = Div255x8(_mm_mullo_epi16(SpreadAlpha(s16), modulation));
    const __m128i colour = Div255x8(_mm_mullo_epi16(s16, a));
    // The alpha lanes take a itself; the multiplication above would otherwise have scaled alpha by
    // itself a second time.
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, colour), _mm_and_si128(alphaLanes, a));
}

// A premultiplied source over the destination: p + d * (255 - p's alpha) / 255.
inline __m128i OverPair(__m128i p16, __m128i d16) {
    // When no colour channel of p exceeds its alpha, the sum stays within 255. Larger sums are cut
    // to 255 by the callers' saturating pack.
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(0xFF), SpreadAlpha(p16));
    return _mm_add_epi16(p16, Div255x8(_mm_mullo_epi16(d16, inverse)));
}

// The same two steps that PremultiplyRow and BlendRowPremultiplied do apart, so both routes give
// equal pixels.
inline __m128i BlendPairModulated(__m128i s16, __m128i d16, __m128i modulation) {
    return OverPair(PremultiplyPair(s16, modulation), d16);
}

#endif

}  // namespace

// Source-over with each pixel's own alpha, in the rounding of BlendPixel. The loads and stores are
// unaligned ones, so a row may start at any pixel.
void BlendRow(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaMask);
        // The comparison fills all 16 bytes with ones only if all four pixels are clear, so the
        // destination needs neither a read nor a write.
        if (_mm_movemask_epi8(clear) == 0xFFFF) {
            continue;
        }
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(opaque) == 0xFFFF) {
            _mm_storeu_si128(out, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(out);
        // Interleaving with zero widens the bytes to 16-bit lanes, low two pixels and then high
        // two; the pack narrows them again in the same order.
        const __m128i mixed =
            _mm_packus_epi16(BlendPair(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                             BlendPair(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
        // Opaque pixels are the source's, clear ones stay as they were.
        const __m128i kept = _mm_or_si128(_mm_and_si128(opaque, s), _mm_and_si128(clear, d));
        // Groups that hold both kinds need this choice per pixel, because the shifted formula is
        // not exact at the ends: an opaque 200 would come out as 51000 >> 8 = 199, and a clear
        // pixel would darken a destination of 100 to 99.
        _mm_storeu_si128(out,
                         _mm_or_si128(kept, _mm_andnot_si128(_mm_or_si128(opaque, clear), mixed)));
    }
#endif
    // Takes the last three pixels at most after the SSE2 loop, or the whole row where there is
    // none.
    for (; i < count; ++i) {
        dst[i] = BlendPixel(dst[i], src[i]);
    }
}

// Here alpha scales the whole source on top of each pixel's own alpha. Dividing by 255 is exact
// for a weight of 255, so clear and opaque pixels within a mixed group need no separate choice as
// they do in BlendRow.
void BlendRowModulated(uint32_t* dst, const uint32_t* src, int count, uint8_t alpha) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i modulation = _mm_set1_epi16(alpha);
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Clear pixels leave the picture as it is (the formula gives d back exactly).
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) {
            continue;
        }
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(
            out, _mm_packus_epi16(BlendPairModulated(_mm_unpacklo_epi8(s, zero),
                                                     _mm_unpacklo_epi8(d, zero), modulation),
                                  BlendPairModulated(_mm_unpackhi_epi8(s, zero),
                                                     _mm_unpackhi_epi8(d, zero), modulation)));
    }
#endif
    for (; i < count; ++i) {
        dst[i] = BlendPixelModulated(dst[i], src[i], alpha);
    }
}

// Does the source half of BlendRowModulated ahead of time, so that a picture drawn repeatedly at
// one alpha can go through the cheaper BlendRowPremultiplied. Clear pixels are not skipped: dst
// receives the result itself, and they have to be written as zero. Each group is loaded before it
// is stored, so src and dst may be the same row.
void PremultiplyRow(uint32_t* dst, const uint32_t* src, int count, uint8_t alpha) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i modulation = _mm_set1_epi16(alpha);
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_packus_epi16(PremultiplyPair(_mm_unpacklo_epi8(s, zero), modulation),
                                          PremultiplyPair(_mm_unpackhi_epi8(s, zero), modulation)));
    }
#endif
    for (; i < count; ++i) {
        dst[i] = PremultiplyPixel(src[i], alpha);
    }
}

// Expects pixels as PremultiplyRow leaves them, with the colour already scaled and so zero
// wherever alpha is zero. The skip below relies on this, since it looks at alpha alone while the
// formula would add any colour left in a clear pixel.
void BlendRowPremultiplied(uint32_t* dst, const uint32_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Clear pixels leave the picture as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, alphaMask), zero)) == 0xFFFF) {
            continue;
        }
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(
            out,
            _mm_packus_epi16(OverPair(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(d, zero)),
                             OverPair(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(d, zero))));
    }
#endif
    for (; i < count; ++i) {
        dst[i] = OverPixel(dst[i], src[i]);
    }
}

void BlendRowTinted(uint32_t* dst, const uint32_t* src, int count, SDL_Color tint) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // The tint's alpha already scales the texel, so the blend gets 255 as its modulation, which
    // changes nothing.
    const __m128i opaque = _mm_set1_epi16(255);
    // The arguments run from the highest lane down, which puts blue in the lowest lane as in the
    // widened pixels.
    const __m128i colour =
        _mm_set_epi16(tint.a, tint.r, tint.g, tint.b, tint.a, tint.r, tint.g, tint.b);
    const auto tinted = [&](__m128i s16) { return Div255x8(_mm_mullo_epi16(s16, colour)); };
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Clear texels leave the pixels as they are (the formula gives d back exactly).
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) == 0xFFFF) {
            continue;
        }
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(out,
                         _mm_packus_epi16(BlendPairModulated(tinted(_mm_unpacklo_epi8(s, zero)),
                                                             _mm_unpacklo_epi8(d, zero), opaque),
                                          BlendPairModulated(tinted(_mm_unpackhi_epi8(s, zero)),
                                                             _mm_unpackhi_epi8(d, zero), opaque)));
    }
#endif
    // Blue comes first here to match the channel order from the lowest byte up.
    const uint32_t factors[4] = {tint.b, tint.g, tint.r, tint.a};
    for (; i < count; ++i) {
        uint32_t texel = 0;
        for (int channel = 0; channel < 4; ++channel) {
            // Tinting rounds down once before the blend rounds again: red 200 with a tint of 128
            // becomes 25600 / 255 = 100. Merging the two multiplications would change the results
            // and part this loop from the one above.
            texel |= Div255(((src[i] >> (8 * channel)) & 0xFF) * factors[channel]) << (8 * channel);
        }
        dst[i] = BlendPixelModulated(dst[i], texel, 255);
    }
}

namespace {

// count pixels of one colour, sixteen bytes a store (the compiler leaves a plain fill of 32-bit
// values at one a store).
void FillRow(uint32_t* dst, int count, uint32_t colour) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i value = _mm_set1_epi32(static_cast<int>(colour));
    // Four stores per turn cover sixteen pixels; the next loops take what is left by fours and
    // then singly, so count need not be a multiple of anything.
    for (; i + 16 <= count; i += 16) {
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(out, value);
        _mm_storeu_si128(out + 1, value);
        _mm_storeu_si128(out + 2, value);
        _mm_storeu_si128(out + 3, value);
    }
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), value);
    }
#endif
    for (; i < count; ++i) {
        dst[i] = colour;
    }
}

#if defined(__SSE2__)
// dst = constant + weigh(dst * inverse) in every channel, four pixels at a time; returns how many
// pixels it did (a multiple of four).
template <typename Weigh>
int MixRow(uint32_t* dst, int count, uint32_t constant, uint32_t inverse, Weigh weigh) {
    const __m128i zero = _mm_setzero_si128();
    // The constant is repeated for two pixels in 16-bit lanes, ready to be added to either half of
    // a group.
    const __m128i source = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(constant)), zero);
    const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(inverse));
    const auto mix = [&](__m128i d16) {
        // The weight is at most 255, so the product fits its lane. The caller's weigh must round
        // as its scalar loop does, because that loop finishes the same row.
        return _mm_add_epi16(source, weigh(_mm_mullo_epi16(d16, factor)));
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        const __m128i d = _mm_loadu_si128(out);
        _mm_storeu_si128(out, _mm_packus_epi16(mix(_mm_unpacklo_epi8(d, zero)),
                                               mix(_mm_unpackhi_epi8(d, zero))));
    }
    // The caller goes on from this index with its scalar loop.
    return i;
}
#endif

}  // namespace

// Only the colour is scaled; alpha passes through unchanged, in the SSE2 loop by a factor of 255
// and in the scalar one by a mask.
void TintRow(uint32_t* row, int count, SDL_Color tint, bool fromRgba) {
    const auto swap = [](uint32_t p) {
        // Green and alpha stay in place while the outer two colours trade theirs: 0x80112233
        // becomes 0x80332211.
        return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    };
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors = _mm_set_epi16(255, tint.r, tint.g, tint.b, 255, tint.r, tint.g, tint.b);
    const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    for (; i + 4 <= count; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + i);
        __m128i p = _mm_loadu_si128(at);
        // The swap has to come before the multiplication, because the factors are laid out for
        // blue in the lowest byte.
        if (fromRgba) {
            p = _mm_or_si128(_mm_and_si128(p, greenAlpha),
                             _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                                          _mm_slli_epi32(_mm_and_si128(p, low), 16)));
        }
        p = _mm_packus_epi16(Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), factors)),
                             Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), factors)));
        _mm_storeu_si128(at, p);
    }
#endif
    for (; i < count; ++i) {
        const uint32_t p = fromRgba ? swap(row[i]) : row[i];
        row[i] = (p & 0xFF000000u) | (Div255(((p >> 16) & 0xFF) * tint.r) << 16) |
                 (Div255(((p >> 8) & 0xFF) * tint.g) << 8) | Div255((p & 0xFF) * tint.b);
    }
}

// Gives the pixels that blending a row of this one colour would give, without reading a source.
// Premultiplied has no branch of its own here, which is why BlitArgb drops its runs for that mode.
void FillRowBlended(uint32_t* dst, int count, uint32_t colour, BlitBlend blend, uint8_t alpha) {
    if (blend == BlitBlend::Replace) {
        FillRow(dst, count, colour);
        return;
    }
    const uint32_t a = colour >> 24;
    // Each channel becomes constant + weight(dst * inverse): the constant part of the blend of
    // that colour, worked out once.
    uint32_t constant = 0;
    uint32_t inverse = 0;
    // The same choice as in BlitArgb: only Blend at full alpha uses the shifted formula.
    const bool modulated = alpha != 255 || blend == BlitBlend::General;
    if (!modulated) {
        // These two exits match BlendPixel and are needed for the result, not just for speed: the
        // shift would darken the destination under a clear colour and lower an opaque one by a
        // step.
        if (a == 0) {
            return;
        }
        if (a == 255) {
            FillRow(dst, count, colour);
            return;
        }
        for (int shift = 0; shift < 32; shift += 8) {
            // For alpha 128 and a channel of 200 the constant is 25600 >> 8 = 100 and the inverse
            // 127, so a destination of 100 becomes 100 + 49 = 149, as in BlendPixel.
            constant |= (((colour >> shift) & 0xFF) * (shift == 24 ? 255 : a) >> 8) << shift;
        }
        inverse = 255 - a;
    } else {
        // With both alphas at 128, scaled is 64, a channel of 200 contributes 50 and the inverse
        // is 191; a destination of 100 then becomes 50 + 19100 / 255 = 124. A scaled alpha of 0
        // leaves the destination exact, so this branch needs no early exit.
        const uint32_t scaled = Div255(a * alpha);
        constant = scaled << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            constant |= Div255(((colour >> shift) & 0xFF) * scaled) << shift;
        }
        inverse = 255 - scaled;
    }
    const auto weight = [&](uint32_t x) { return modulated ? Div255(x) : x >> 8; };
    int i = 0;
#if defined(__SSE2__)
    // The two lambdas are the lane versions of weight above and must stay in step with it.
    i = modulated ? MixRow(dst, count, constant, inverse,
                           [](__m128i product) { return Div255x8(product); })
                  : MixRow(dst, count, constant, inverse,
                           [](__m128i product) { return _mm_srli_epi16(product, 8); });
#endif
    for (; i < count; ++i) {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t c =
                ((constant >> shift) & 0xFF) + weight(((dst[i] >> shift) & 0xFF) * inverse);
            out |= std::min(c, 255u) << shift;
        }
        dst[i] = out;
    }
}

#if defined(__SSE2__)

namespace {

// Where the filter's samples of one axis fall: in 16.16 fixed point from start by step, with
// the first leftPad and last rightPad outputs held at the edges.
struct StretchAxis {
    // Lies half a source pixel before the first sample's centre, so that the whole part names the
    // left neighbour; it is negative when enlarging.
    int start = 0;
    int step = 0;
    int leftPad = 0;
    int rightPad = 0;
};

// For 4 source pixels and 8 outputs, step is 0.5 and start -0.25, so the samples fall at -0.25,
// 0.25 and so on up to 3.25. The first has no left neighbour and the last no right one, which
// makes both pads 1. Needs output above 0 for the division and source of at least 2 for the
// comparison below; StretchLinear checks both.
StretchAxis StretchAxisOf(int source, int output) {
    StretchAxis axis;
    axis.step = static_cast<int>((static_cast<int64_t>(source) << 16) / output);
    // The first output pixel's centre in source pixels, rounded as the filter rounds it.
    axis.start =
        static_cast<int>((static_cast<int64_t>(axis.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    int at = axis.start;
    for (int i = 0; i < output; ++i) {
        if (at < 0) {
            ++axis.leftPad;
        } else if ((static_cast<uint32_t>(at) >> 16) > static_cast<uint32_t>(source - 2)) {
            // A sample reads its pixel and the next one, so source - 2 is the last index that
            // still has a neighbour.
            ++axis.rightPad;
        }
        at += axis.step;
    }
    return axis;
}

}  // namespace

// Scales part of one surface over the whole of another by mixing the four nearest source pixels,
// first down the columns into scratch and then across. On false nothing has been written, and the
// caller has to scale in some other way.
bool StretchLinear(const SDL_Surface& from, const SDL_Rect& part, SDL_Surface& to,
                   StretchScratch& scratch) {
    const int sw = part.w;
    const int sh = part.h;
    const int dw = to.w;
    const int dh = to.h;
    if (sw < 2 || sh < 2 || dw <= 0 || dh <= 0 || part.x < 0 || part.y < 0 ||
        part.x + sw > from.w || part.y + sh > from.h || from.format->BytesPerPixel != 4 ||
        to.format->BytesPerPixel != 4) {
        return false;
    }
    // Per output column: the left source column and the two weights (left in the low half).
    const StretchAxis ax = StretchAxisOf(sw, dw);
    const StretchAxis ay = StretchAxisOf(sh, dh);
    const auto atLeast = [](auto& values, size_t count) {
        // The buffers only grow, so a scratch object kept between calls saves allocations; entries
        // past this call's size may be left over from earlier ones and are not read.
        if (values.size() < count) {
            values.resize(count);
        }
        return values.data();
    };
    int32_t* const column = atLeast(scratch.column, static_cast<size_t>(dw));
    int32_t* const weights = atLeast(scratch.weights, static_cast<size_t>(dw));
    // Held columns do not advance at, so it starts at the first sample that is not held on the
    // left.
    int at = ax.start + ax.leftPad * ax.step;
    for (int x = 0; x < dw; ++x) {
        int index = 0;
        int right = 0;
        if (x >= dw - ax.rightPad) {
            // The right edge is the last pair with all its weight on the right column. Using the
            // last column as the left one would make the pair load below reach past the row's
            // values.
            index = sw - 2;
            right = 128;
        } else if (x >= ax.leftPad) {
            index = static_cast<int>(static_cast<uint32_t>(at) >> 16);
            // Keeps the top 7 bits of the fraction, so weights run in 128ths: the sample at 0.25
            // gives 32 for the right column and 96 for the left.
            right = (at >> 9) & 127;
            at += ax.step;
        }
        // Counted in channels, four to a pixel, because it indexes mixed.
        column[x] = index * 4;
        weights[x] = (128 - right) | (right << 16);
    }
    // A row's vertical mix: per source column and channel, top * (128 - f) + bottom * f.
    uint16_t* const mixed = atLeast(scratch.mixed, static_cast<size_t>(sw) * 4);
    const auto* base = static_cast<const uint8_t*>(from.pixels) +
                       static_cast<ptrdiff_t>(part.y) * from.pitch + part.x * 4;
    const __m128i zero = _mm_setzero_si128();
    int atY = ay.start;
    for (int y = 0; y < dh; ++y) {
        const bool held = y < ay.leftPad || y > dh - 1 - ay.rightPad;
        int row = static_cast<int>(static_cast<uint32_t>(atY) >> 16);
        int below = (atY >> 9) & 127;
        if (held) {
            // Held rows use one edge row for both inputs, so no row outside the part is read. This
            // also replaces the index taken from atY, which means nothing while atY is negative.
            row = y < ay.leftPad ? 0 : sh - 1;
            below = 0;
        }
        // Unlike at for the columns, this moves on for held rows too, since it began at the
        // unshifted start.
        atY += ay.step;
        const uint8_t* top = base + static_cast<ptrdiff_t>(row) * from.pitch;
        const uint8_t* bottom = held ? top : top + from.pitch;
        const __m128i wTop = _mm_set1_epi16(static_cast<int16_t>(128 - below));
        const __m128i wBottom = _mm_set1_epi16(static_cast<int16_t>(below));
        int c = 0;
        for (; c + 16 <= sw * 4; c += 16) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + c));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + c));
            // The two weights add up to 128, so a sum is at most 255 * 128 = 32640. That fits a
            // signed 16-bit lane, which the multiply-add further down requires.
            const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wTop),
                                             _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wBottom));
            const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wTop),
                                             _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wBottom));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + c), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(mixed + c + 8), hi);
        }
        for (; c < sw * 4; ++c) {
            mixed[c] = static_cast<uint16_t>((128 - below) * top[c] + below * bottom[c]);
        }
        // The horizontal mix of two neighbouring columns' vertical mixes, whole, >> 14.
        const auto pixel = [&](int x) {
            const __m128i pair =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + column[x]));
            // Moves the right column's channels next to the left one's, so that the multiply-add
            // forms left * (128 - right) + right column * right for each channel.
            const __m128i lanes = _mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8));
            // Each pass scaled by 128, so 14 bits come off at the end: 32640 * 128 >> 14 = 255.
            // Rounding only here keeps the first pass exact.
            return _mm_srli_epi32(_mm_madd_epi16(lanes, _mm_set1_epi32(weights[x])), 14);
        };
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(to.pixels) +
                                                static_cast<ptrdiff_t>(y) * to.pitch);
        int x = 0;
        for (; x + 2 <= dw; x += 2) {
            const __m128i two = _mm_packs_epi32(pixel(x), pixel(x + 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(two, two));
        }
        // An odd last column is written as a single pixel, since the eight-byte store above would
        // run past the row.
        if (x < dw) {
            const __m128i one = _mm_packs_epi32(pixel(x), pixel(x));
            out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, one)));
        }
    }
    return true;
}

#else

bool StretchLinear(const SDL_Surface&, const SDL_Rect&, SDL_Surface&, StretchScratch&) {
    return false;  // SDL's own filter differs by processor; only the x86 one is matched here
}

#endif

// Notes for each row where the first run of exactly this colour, alpha included, begins and ends
// (end exclusive). Only that first run is considered: 10 matching pixels followed later by 30
// leave the row without one. BlitArgb fills these spans without reading the picture, so they must
// be found again whenever its pixels change.
SolidRuns FindSolidRuns(const SDL_Surface& image, uint32_t colour) {
    // Shorter runs save less than looking them up costs.
    constexpr int ShortestRun = 16;
    SolidRuns runs;
    runs.colour = colour;
    // Equal begin and end mean no run, which is what rows keep unless one is found.
    runs.begin.assign(static_cast<size_t>(image.h), 0);
    runs.end.assign(static_cast<size_t>(image.h), 0);
    for (int y = 0; y < image.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(image.pixels) + static_cast<ptrdiff_t>(y) * image.pitch);
        const uint32_t* first = std::find(row, row + image.w, colour);
        const uint32_t* last =
            std::find_if(first, row + image.w, [&](uint32_t p) { return p != colour; });
        if (last - first >= ShortestRun) {
            runs.begin[static_cast<size_t>(y)] = static_cast<int32_t>(first - row);
            runs.end[static_cast<size_t>(y)] = static_cast<int32_t>(last - row);
        }
    }
    return runs;
}

// Copies a rectangle to the same place in a surface of equal size and colour layout. False means
// the surfaces do not match and nothing was copied; a rectangle wholly outside is a success with
// nothing to do.
bool CopyArgbRect(const SDL_Surface& source, SDL_Surface& target, const SDL_Rect& rect) {
    const SDL_PixelFormat& from = *source.format;
    const SDL_PixelFormat& to = *target.format;
    if (from.BytesPerPixel != 4 || to.BytesPerPixel != 4 || from.Rmask != to.Rmask ||
        from.Gmask != to.Gmask || from.Bmask != to.Bmask || source.w != target.w ||
        source.h != target.h) {
        return false;
    }
    const SDL_Rect bounds{0, 0, target.w, target.h};
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_IntersectRect(&rect, &bounds, &area) == SDL_FALSE) {
        return true;
    }
    const auto* in = static_cast<const uint8_t*>(source.pixels);
    auto* out = static_cast<uint8_t*>(target.pixels);
    for (int y = area.y; y < area.y + area.h; ++y) {
        // Goes row by row because the two pitches may differ.
        std::memcpy(out + static_cast<ptrdiff_t>(y) * target.pitch + area.x * 4,
                    in + static_cast<ptrdiff_t>(y) * source.pitch + area.x * 4,
                    static_cast<size_t>(area.w) * 4);
    }
    return true;
}

// Overwrites alpha along with the colour and does not blend. The colour must already be in the
// target's layout, and the target must have 32-bit pixels, which is not checked here.
void FillArgb(SDL_Surface& target, const SDL_Rect& rect, uint32_t colour) {
    const SDL_Rect bounds{0, 0, target.w, target.h};
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_IntersectRect(&rect, &bounds, &area) == SDL_FALSE) {
        return;
    }
    auto* rows = static_cast<uint8_t*>(target.pixels);
    for (int y = area.y; y < area.y + area.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * target.pitch);
        std::fill_n(row + area.x, area.w, colour);
    }
}

// Draws the source with its top left at a point that may lie outside the target. If solid is
// given, it must come from FindSolidRuns on this same source, as its rows are indexed by the
// source's.
void BlitArgb(const SDL_Surface& source, SDL_Surface& target, SDL_Point at, const SDL_Rect& clip,
              BlitBlend blend, uint8_t alpha, const SolidRuns* solid) {
    const SDL_Rect placed{at.x, at.y, source.w, source.h};
    const SDL_Rect bounds{0, 0, target.w, target.h};
    SDL_Rect inside{0, 0, 0, 0};
    SDL_Rect area{0, 0, 0, 0};
    // Clipping to the target as well as to clip keeps every row and column below inside both
    // surfaces.
    if (SDL_IntersectRect(&clip, &bounds, &inside) == SDL_FALSE ||
        SDL_IntersectRect(&placed, &inside, &area) == SDL_FALSE) {
        return;
    }
    const auto* from = static_cast<const uint8_t*>(source.pixels);
    auto* to = static_cast<uint8_t*>(target.pixels);
    // x from x0 to x1 of the picture's row y, from the source.
    const auto copy = [&](int y, int x0, int x1) {
        // The stretches beside a run are often empty, for example when it reaches the edge of the
        // visible part.
        if (x1 <= x0) {
            return;
        }
        // Subtracting at turns target coordinates back into the source's.
        const auto* s = reinterpret_cast<const uint32_t*>(from + static_cast<ptrdiff_t>(y - at.y) *
                                                                     source.pitch) +
                        (x0 - at.x);
        auto* d = reinterpret_cast<uint32_t*>(to + static_cast<ptrdiff_t>(y) * target.pitch) + x0;
        // Replace and Premultiplied ignore alpha; for the latter it has to be in the pixels
        // already.
        if (blend == BlitBlend::Replace) {
            std::memcpy(d, s, static_cast<size_t>(x1 - x0) * 4);
        } else if (blend == BlitBlend::Premultiplied) {
            BlendRowPremultiplied(d, s, x1 - x0);
        } else if (alpha == 255 && blend == BlitBlend::Blend) {
            BlendRow(d, s, x1 - x0);
        } else {
            BlendRowModulated(d, s, x1 - x0, alpha);
        }
    };
    const int right = area.x + area.w;
    if (blend == BlitBlend::Premultiplied) {
        solid = nullptr;  // runs of one colour are filled with the plain formulas
    }
    for (int y = area.y; y < area.y + area.h; ++y) {
        if (solid == nullptr) {
            copy(y, area.x, right);
            continue;
        }
        const size_t row = static_cast<size_t>(y - at.y);
        // A run from 5 to 41 drawn at x 10 covers 15 to 51; with 20 to 60 visible it is cut to 20
        // to 51, so nothing is copied before it and 51 to 60 after it. A row without a run
        // collapses to an empty span at the left edge, and the last copy draws the whole row.
        const int runBegin = std::clamp(at.x + solid->begin[row], area.x, right);
        // Clamping from runBegin keeps the end from falling before the beginning, so the fill's
        // count can't be negative.
        const int runEnd = std::clamp(at.x + solid->end[row], runBegin, right);
        copy(y, area.x, runBegin);
        auto* d = reinterpret_cast<uint32_t*>(to + static_cast<ptrdiff_t>(y) * target.pitch);
        FillRowBlended(d + runBegin, runEnd - runBegin, solid->colour, blend, alpha);
        copy(y, runEnd, right);
    }
}

}  // namespace lp
