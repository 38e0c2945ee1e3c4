// The software canvas's text: runs rasterised once per face, size and text, kept by their bytes.

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/Fonts.h"
#include "platform/RichText.h"
#include "platform/sdl/CanvasPixels.h"
#include "platform/sdl/SdlCanvas.h"

namespace lp {

const SdlCanvas::CachedTexture* SdlCanvas::TextTexture(int face, int pixelSize,
                                                       const std::string& text) {
    if (const auto found = textTextures.find(TextKeyView{face, pixelSize, text});
        found != textTextures.end()) {
        found->second.lastFrame = frame;
        return found->second.texture != nullptr ? &found->second : nullptr;
    }
    CachedTexture& entry =
        textTextures.emplace(TextKey{face, pixelSize, text}, CachedTexture{}).first->second;
    entry.lastFrame = frame;
    // The key and the entry count too: a run with nothing to draw is remembered as well.
    entry.bytes = text.size() + sizeof(TextKey) + sizeof(CachedTexture);
    textBytes += entry.bytes;
    // Glyphs are drawn white once; colour and alpha come from the vertices at draw time.
    TTF_Font* font = FontLibrary::Instance().Get(face, pixelSize);
    if (font == nullptr) {
        return nullptr;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255});
    if (surface == nullptr) {
        return nullptr;  // e.g. a run of spaces only; remembered as nothing to draw
    }
    entry.texture = SDL_CreateTextureFromSurface(renderer, surface);
    entry.width = surface->w;
    entry.height = surface->h;
    entry.ascent = TTF_FontAscent(font);
    entry.serial = ++nextSerial;
    uint32_t format = 0;
    if (software && entry.texture != nullptr &&
        SDL_QueryTexture(entry.texture, &format, nullptr, nullptr, nullptr) == 0 &&
        format == surface->format->format) {
        entry.pixels = surface;  // kept for resized copies
    } else {
        SDL_FreeSurface(surface);
    }
    const size_t pixelBytes = static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) *
                              4 * (entry.pixels != nullptr ? 2 : 1);
    entry.bytes += pixelBytes;
    textBytes += pixelBytes;
    if (entry.texture == nullptr) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
    return &entry;
}

void SdlCanvas::DrawText(const Affine2& world, const TextLayout& layout, Vec2 origin, Color tint) {
    if (tint.a <= 0.0f) {
        return;
    }
    for (const TextLine& line : layout.Lines()) {
        for (const TextRun& run : line.runs) {
            if (run.text.empty() || run.color.a <= 0.0f) {
                continue;
            }
            // Rasterise at the screen's resolution (not the node's scale, so a scale tween does
            // not rasterise again every frame) and draw at the laid-out size.
            const int pixelSize =
                std::max(1, static_cast<int>(std::lround(run.fontSize * fit.scale)));
            const CachedTexture* texture = TextTexture(run.face, pixelSize, run.text);
            if (texture == nullptr) {
                continue;
            }
            const float unitsPerPixel =
                static_cast<float>(run.fontSize) / static_cast<float>(pixelSize);
            const float top = origin.y - (run.baseline - texture->ascent * unitsPerPixel);
            const float height = texture->height * unitsPerPixel;
            const Rect quad{origin.x + run.x, top - height, texture->width * unitsPerPixel, height};
            const TextureSource source{texture->texture, texture->width, texture->height,
                                       texture->serial,  false,          nullptr,
                                       texture->pixels};
            TexturedQuad(source, world, quad, {0.0f, 0.0f, 1.0f, 1.0f}, ToSdl(run.color * tint));
        }
    }
}

}  // namespace lp
