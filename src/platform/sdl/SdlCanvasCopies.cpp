// The software canvas's kept copies: resized, tinted, premultiplied and rasterised pictures made
// once and blended straight into the target.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/CanvasPixels.h"
#include "platform/sdl/PixelBlend.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/TurnedQuad.h"

namespace lp {

void SdlCanvas::Release(Kept& kept) {
    if (kept.texture != nullptr) {
        SDL_DestroyTexture(kept.texture);
    }
    SDL_FreeSurface(kept.pixels);
    kept = {};
}

SdlCanvas::Kept SdlCanvas::KeepPixels(SDL_Surface* pixels, int w, int h) {
    Kept kept;
    if (target != nullptr) {
        kept.pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (kept.pixels != nullptr) {
            for (int y = 0; y < h; ++y) {
                std::memcpy(static_cast<uint8_t*>(kept.pixels->pixels) +
                                static_cast<ptrdiff_t>(y) * kept.pixels->pitch,
                            static_cast<const uint8_t*>(pixels->pixels) +
                                static_cast<ptrdiff_t>(y) * pixels->pitch,
                            static_cast<size_t>(w) * 4);
            }
        }
        return kept;
    }
    kept.texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (kept.texture != nullptr) {
        SDL_UpdateTexture(kept.texture, nullptr, pixels->pixels, pixels->pitch);
    }
    return kept;
}

bool SdlCanvas::KeptRoundedRect(SDL_Color color) {
    // The software renderer places each vertex on the whole pixel it truncates to, so the
    // triangles are the same wherever those pixels are the same, relative to each other.
    const PixelBox box = VertexPixelBox(vertices);
    const int x0 = box.X;
    const int y0 = box.Y;
    const int w = box.W;
    const int h = box.H;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (vertices.empty() || bytes > scaledBudget / 4) {
        return false;
    }
    uint64_t shape = 0xCBF29CE484222325ull;
    for (const SDL_Vertex& vertex : vertices) {
        for (const int part : {Pixel(vertex.position.x) - x0, Pixel(vertex.position.y) - y0}) {
            shape = (shape ^ static_cast<uint32_t>(part)) * 0x100000001B3ull;
        }
    }
    const uint32_t rgb = TintKey(color);
    // Image serials count up from 1; a rounded rect's key has the top bit set instead.
    const ScaledKey key{shape | (1ull << 63),
                        static_cast<int32_t>(vertices.size()),
                        static_cast<int32_t>(indices.size()),
                        0,
                        0,
                        w,
                        h,
                        -1,
                        rgb};
    Kept kept;
    if (const auto found = scaledTextures.find(key); found != scaledTextures.end()) {
        found->second.lastFrame = frame;
        kept = found->second.kept;
    } else {
        placed.clear();
        for (const SDL_Vertex& vertex : vertices) {
            placed.push_back(
                {{static_cast<float>(Pixel(vertex.position.x) - x0),
                  static_cast<float>(Pixel(vertex.position.y) - y0)},
                 // The rect's alpha is applied by the copy.
                 {color.r, color.g, color.b, static_cast<uint8_t>(vertex.color.a != 0 ? 255 : 0)},
                 {0.0f, 0.0f}});
        }
        kept = DrawKeptRoundedRect(w, h);
        if (!kept) {
            return false;
        }
        ScaledTexture entry{kept, bytes, frame, nullptr, nullptr, false, false, nullptr};
        if (kept.pixels != nullptr) {
            // The inside of the rect is its colour: filled, not read, when drawn.
            entry.solid =
                std::make_unique<SolidRuns>(FindSolidRuns(*kept.pixels, 0xFF000000u | rgb));
            kept.solid = entry.kept.solid = entry.solid.get();
        }
        scaledTextures.emplace(key, std::move(entry));
        scaledBytes += bytes;
    }
    CopyKept(kept, {x0, y0, w, h}, color.a, false);
    return true;
}

bool SdlCanvas::PrepareScratch(int w, int h) {
    if (scratch == nullptr || scratch->w < w || scratch->h < h) {
        const int sw = std::max(w, scratch != nullptr ? scratch->w : 0);
        const int sh = std::max(h, scratch != nullptr ? scratch->h : 0);
        DropScratch();
        scratch = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
        if (scratch == nullptr) {
            return false;
        }
        scratchRenderer = SDL_CreateSoftwareRenderer(scratch);
        if (scratchRenderer == nullptr) {
            DropScratch();
            return false;
        }
    }
    return true;
}

void SdlCanvas::DropScratch() {
    if (scratchRenderer != nullptr) {
        SDL_DestroyRenderer(scratchRenderer);
        scratchRenderer = nullptr;
    }
    SDL_FreeSurface(scratch);
    scratch = nullptr;
}

bool SdlCanvas::KeptQuad(const TextureSource& source, SDL_Color color) {
    // Moved by whole pixels, the quad rasterises the same: the key is its place relative to
    // its corner pixel (exact in floats) and its texture coordinates.
    const PixelBox box = VertexPixelBox(vertices);
    const int x0 = box.X;
    const int y0 = box.Y;
    const int w = box.W;
    const int h = box.H;
    uint64_t shape = 0xCBF29CE484222325ull;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (vertices.empty() || bytes > scaledBudget / 8 ||
        (source.surface == nullptr && source.rgba == nullptr)) {
        return false;
    }
    const auto bits = [](float v) {
        uint32_t out = 0;
        std::memcpy(&out, &v, sizeof out);
        return out;
    };
    for (const SDL_Vertex& vertex : vertices) {
        for (const float part :
             {vertex.position.x - static_cast<float>(x0),
              vertex.position.y - static_cast<float>(y0), vertex.tex_coord.x, vertex.tex_coord.y}) {
            shape = (shape ^ bits(part)) * 0x100000001B3ull;
        }
    }
    const uint32_t rgb = TintKey(color);
    const ScaledKey key{source.serial,
                        static_cast<int32_t>(shape),
                        static_cast<int32_t>(shape >> 32),
                        static_cast<int32_t>(vertices.size()),
                        0,
                        w,
                        h,
                        -2,
                        rgb};
    const SDL_Rect destination{x0, y0, w, h};
    if (const auto found = scaledTextures.find(key); found != scaledTextures.end()) {
        found->second.lastFrame = frame;
        CopyKept(found->second.kept, destination, color.a, false);
        return true;
    }
    // A quad that turns or moves every frame would make a new image every frame: only one
    // drawn alike in an earlier frame is kept.
    const auto [seen, first] = quadsSeen.try_emplace(key, frame);
    // Nor is one made in a frame drawn again only in part: the kept image's pixels may differ a
    // little from the rasterised ones the rest of the quad still shows.
    if (first || seen->second == frame || partialFrame) {
        seen->second = frame;
        return false;
    }
    quadsSeen.erase(seen);
    if (!PrepareScratch(w, h)) {
        return false;
    }
    SDL_Surface* wrapped = nullptr;
    SDL_Surface* from = source.surface;
    if (from == nullptr) {
        wrapped = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(source.rgba),
                                                     source.width, source.height, 32,
                                                     source.width * 4, SDL_PIXELFORMAT_RGBA32);
        from = wrapped;
    }
    SDL_Texture* texture =
        from != nullptr ? SDL_CreateTextureFromSurface(scratchRenderer, from) : nullptr;
    SDL_FreeSurface(wrapped);
    if (texture == nullptr) {
        return false;
    }
    // The modulated texels written as they are onto clear pixels: blending that image as the
    // renderer blends triangles gives what drawing the quad would have. The alpha is applied by
    // the copy.
    const SDL_Rect area{0, 0, w, h};
    SDL_RenderSetClipRect(scratchRenderer, &area);
    SDL_SetRenderDrawBlendMode(scratchRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(scratchRenderer, 0, 0, 0, 0);
    SDL_RenderFillRect(scratchRenderer, &area);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    placed.clear();
    for (const SDL_Vertex& vertex : vertices) {
        placed.push_back({{vertex.position.x - static_cast<float>(x0),
                           vertex.position.y - static_cast<float>(y0)},
                          {color.r, color.g, color.b, 255},
                          vertex.tex_coord});
    }
    SDL_RenderGeometry(scratchRenderer, texture, placed.data(), static_cast<int>(placed.size()),
                       indices.data(), static_cast<int>(indices.size()));
    SDL_RenderFlush(scratchRenderer);
    SDL_DestroyTexture(texture);
    Kept kept = KeepPixels(scratch, w, h);
    if (!kept) {
        return false;
    }
    kept.triangles = true;
    scaledTextures.emplace(
        key, ScaledTexture{kept, bytes, frame, nullptr, nullptr, false, false, nullptr});
    scaledBytes += bytes;
    CopyKept(kept, destination, color.a, false);
    return true;
}

bool SdlCanvas::TurnedQuad(const TextureSource& source, SDL_Color color) {
    Texels texels;
    if (source.surface != nullptr) {
        texels = {static_cast<const uint8_t*>(source.surface->pixels), source.surface->w,
                  source.surface->h, source.surface->pitch, false};
    } else if (source.rgba != nullptr) {
        texels = {source.rgba, source.width, source.height, source.width * 4, true};
    } else {
        return false;
    }
    if (vertices.size() != 4) {
        return false;
    }
    const SDL_FPoint corners[4] = {vertices[0].position, vertices[1].position, vertices[2].position,
                                   vertices[3].position};
    const auto texel = [](float coordinate, int size) {
        return static_cast<int>(std::lround(coordinate * static_cast<float>(size)));
    };
    const int u0 = texel(vertices[0].tex_coord.x, source.width);
    const int v0 = texel(vertices[0].tex_coord.y, source.height);
    SDL_Rect texelRect{u0, v0, texel(vertices[2].tex_coord.x, source.width) - u0,
                       texel(vertices[2].tex_coord.y, source.height) - v0};
    // Drawn at well under its texels' size, the picture is sampled from a copy at the drawn
    // size: far fewer texels to read along each slanted row.
    const int width = static_cast<int>(
        std::lround(std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y)));
    const int height = static_cast<int>(
        std::lround(std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y)));
    if (width > 0 && height > 0 && texelRect.w > 0 && texelRect.h > 0 &&
        3 * width * height < 2 * texelRect.w * texelRect.h) {
        const Kept small =
            ScaledCopy(source, texelRect, width, height, 0, {255, 255, 255, 255}, true);
        if (small.pixels != nullptr) {
            texels = {static_cast<const uint8_t*>(small.pixels->pixels), width, height,
                      small.pixels->pitch, false};
            if (small.alpha != nullptr) {
                texels.alpha = small.alpha->values.data();
                texels.colour = small.alpha->colour;
            }
            texelRect = {0, 0, width, height};
        }
    }
    FlushClear();
    SDL_RenderFlush(renderer);  // what the renderer drew before lies under this quad
    InDamage(VertexReach(vertices), [&] {
        DrawTurnedQuad(texels, texelRect, corners, color, *target,
                       clips.empty() ? canvasArea : clips.back());
    });
    return true;
}

SdlCanvas::Kept SdlCanvas::DrawKeptRoundedRect(int w, int h) {
    if (!PrepareScratch(w, h)) {
        return {};
    }
    // The same triangles, rasterised by the same software renderer onto the rect's colour at
    // alpha 0: blending that image onto the frame gives what blending the geometry would have
    // (where triangles overlap too).
    const SDL_Color colour = placed.front().color;
    const SDL_Rect area{0, 0, w, h};
    SDL_RenderSetClipRect(scratchRenderer, &area);
    SDL_SetRenderDrawBlendMode(scratchRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(scratchRenderer, colour.r, colour.g, colour.b, 0);
    SDL_RenderFillRect(scratchRenderer, &area);
    SDL_SetRenderDrawBlendMode(scratchRenderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(scratchRenderer, nullptr, placed.data(), static_cast<int>(placed.size()),
                       indices.data(), static_cast<int>(indices.size()));
    SDL_RenderFlush(scratchRenderer);
    return KeepPixels(scratch, w, h);
}

void SdlCanvas::CopyKept(const Kept& kept, const SDL_Rect& destination, uint8_t alpha,
                         bool opaque) {
    if (kept.pixels == nullptr) {
        Copy(kept.texture, nullptr, destination, {255, 255, 255, alpha}, opaque);
        return;
    }
    const bool replaces = opaque && alpha == 255;
    BeforeCopy(replaces, destination);
    SDL_RenderFlush(renderer);  // what the renderer drew before lies under this copy
    const BlitBlend blend = replaces             ? BlitBlend::Replace
                            : kept.premultiplied ? BlitBlend::Premultiplied
                            : kept.triangles     ? BlitBlend::General
                                                 : BlitBlend::Blend;
    InDamage(destination, [&] {
        BlitArgb(*kept.pixels, *target, {destination.x, destination.y},
                 clips.empty() ? canvasArea : clips.back(), blend, alpha, kept.solid);
    });
}

void SdlCanvas::KeepAlpha(ScaledTexture& entry) {
    if (entry.alphaChecked || entry.kept.pixels == nullptr) {
        return;
    }
    entry.alphaChecked = true;
    if (std::optional<AlphaTexels> found = FindAlphaTexels(*entry.kept.pixels)) {
        entry.alpha = std::make_unique<AlphaTexels>(std::move(*found));
        entry.kept.alpha = entry.alpha.get();
        entry.bytes += entry.alpha->values.size();
        scaledBytes += entry.alpha->values.size();
    }
}

void SdlCanvas::KeepSolidRuns(ScaledTexture& entry) {
    entry.solidPending = false;
    const SDL_Surface* pixels = entry.kept.pixels;
    if (pixels == nullptr) {
        return;
    }
    // Panels and plates are one colour inside (a nine-slice's stretched centre above all): those
    // runs are filled, not read, when drawn.
    const uint32_t centre = reinterpret_cast<const uint32_t*>(
        static_cast<const uint8_t*>(pixels->pixels) +
        static_cast<ptrdiff_t>(pixels->h / 2) * pixels->pitch)[pixels->w / 2];
    entry.solid = std::make_unique<SolidRuns>(FindSolidRuns(*pixels, centre));
    entry.kept.solid = entry.solid.get();
}

bool SdlCanvas::FillUniformPart(const TextureSource& source, const SDL_Rect& part,
                                const SDL_Rect& placed, SDL_Color color) {
    if (source.uniformParts == nullptr || source.rgba == nullptr || part.x < 0 || part.y < 0 ||
        part.x + part.w > source.width || part.y + part.h > source.height) {
        return false;
    }
    std::vector<UniformPart>& parts = *source.uniformParts;
    auto known = std::find_if(parts.begin(), parts.end(), [&](const UniformPart& p) {
        return SDL_RectEquals(&p.rect, &part) == SDL_TRUE;
    });
    if (known == parts.end()) {
        // A few rectangles an image (a nine-slice's nine); a fill's changing extent is not kept.
        constexpr size_t MostParts = 16;
        if (parts.size() >= MostParts) {
            return false;
        }
        const auto texel = [&](int x, int y) {
            uint32_t p = 0;
            std::memcpy(&p, source.rgba + (static_cast<size_t>(y) * source.width + x) * 4, 4);
            return p;
        };
        const uint32_t first = texel(part.x, part.y);
        bool uniform = true;
        for (int y = part.y; y < part.y + part.h && uniform; ++y) {
            for (int x = part.x; x < part.x + part.w && uniform; ++x) {
                uniform = texel(x, y) == first;
            }
        }
        const uint8_t* bytes =
            source.rgba + (static_cast<size_t>(part.y) * source.width + part.x) * 4;
        const uint32_t argb = (static_cast<uint32_t>(bytes[3]) << 24) |
                              (static_cast<uint32_t>(bytes[0]) << 16) |
                              (static_cast<uint32_t>(bytes[1]) << 8) | bytes[2];
        known = parts.insert(parts.end(), UniformPart{part, uniform, argb});
    }
    if (!known->uniform) {
        return false;
    }
    const bool replaces = source.opaque && color.a == 255;
    BeforeCopy(replaces, placed);
    SDL_RenderFlush(renderer);  // what the renderer drew before lies under this fill
    uint32_t colour = known->argb;
    TintRow(&colour, 1, color, false);
    InDamage(placed, [&] {
        const SDL_Rect bounds{0, 0, target->w, target->h};
        const SDL_Rect area =
            Intersect(Intersect(clips.empty() ? canvasArea : clips.back(), bounds), placed);
        auto* rows = static_cast<uint8_t*>(target->pixels);
        for (int y = area.y; y < area.y + area.h; ++y) {
            auto* row =
                reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * target->pitch);
            FillRowBlended(row + area.x, area.w, colour,
                           replaces ? BlitBlend::Replace : BlitBlend::Blend, color.a);
        }
    });
    return true;
}

SdlCanvas::Kept SdlCanvas::PremultipliedCopy(const Kept& copy, ScaledKey key, uint8_t alpha) {
    // A small copy gains little from it, and a twinkling one (a new alpha every frame) would
    // only fill the table of sightings, an entry a frame.
    constexpr int SmallCopyPixels = 48 * 48;
    if (copy.pixels == nullptr || copy.triangles ||
        copy.pixels->w * copy.pixels->h < SmallCopyPixels) {
        return {};
    }
    key.flip += 4 * (alpha + 1);  // the copy's own flip, 0 to 3, and the alpha
    if (const auto found = scaledTextures.find(key); found != scaledTextures.end()) {
        found->second.lastFrame = frame;
        return found->second.kept;
    }
    const auto [seen, first] = quadsSeen.try_emplace(key, frame);
    if (first || seen->second + 1 != frame) {
        seen->second = frame;
        return {};
    }
    quadsSeen.erase(seen);
    const SDL_Surface& from = *copy.pixels;
    SDL_Surface* made =
        SDL_CreateRGBSurfaceWithFormat(0, from.w, from.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (made == nullptr) {
        return {};
    }
    for (int y = 0; y < from.h; ++y) {
        PremultiplyRow(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(made->pixels) +
                                                   static_cast<ptrdiff_t>(y) * made->pitch),
                       reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from.pixels) +
                                                         static_cast<ptrdiff_t>(y) * from.pitch),
                       from.w, alpha);
    }
    Kept kept;
    kept.pixels = made;
    kept.premultiplied = true;
    const size_t bytes = static_cast<size_t>(from.w) * static_cast<size_t>(from.h) * 4;
    scaledTextures.emplace(
        key, ScaledTexture{kept, bytes, frame, nullptr, nullptr, false, false, nullptr});
    scaledBytes += bytes;
    return kept;
}

SdlCanvas::Kept SdlCanvas::ScaledCopy(const TextureSource& source, const SDL_Rect& rect, int width,
                                      int height, int flip, SDL_Color tint, bool withAlpha) {
    const ScaledKey key{source.serial, rect.x, rect.y, rect.w,       rect.h,
                        width,         height, flip,   TintKey(tint)};
    const auto found = scaledTextures.find(key);
    if (found != scaledTextures.end()) {
        found->second.lastFrame = frame;
        if (found->second.solidPending) {
            KeepSolidRuns(found->second);
        }
        if (withAlpha) {
            KeepAlpha(found->second);
        }
        return found->second.kept;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (bytes > scaledBudget / 4) {
        return {};
    }
    SDL_Surface* from = source.surface;
    SDL_Surface* wrapped = nullptr;
    if (from == nullptr && source.rgba != nullptr) {
        wrapped = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(source.rgba),
                                                     source.width, source.height, 32,
                                                     source.width * 4, SDL_PIXELFORMAT_RGBA32);
        from = wrapped;
    }
    if (from == nullptr) {
        return {};
    }
    Kept kept;
    // Resized straight into the kept ARGB8888 pixels: through a view of them in the source's
    // format when that is RGBA32 (R and B swapped after), so no converted copy is made.
    const bool fromRgba = from->format->format == SDL_PIXELFORMAT_RGBA32;
    SimdPixels buffer;
    SDL_Surface* scaled = nullptr;
    if (fromRgba || from->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // Not cleared first: the resize or copy below writes every pixel.
        buffer.reset(SDL_SIMDAlloc(bytes));
        if (buffer) {
            scaled = SDL_CreateRGBSurfaceWithFormatFrom(buffer.get(), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
        }
    }
    SDL_Surface* view = scaled != nullptr && fromRgba ? SDL_CreateRGBSurfaceWithFormatFrom(
                                                            scaled->pixels, width, height, 32,
                                                            scaled->pitch, SDL_PIXELFORMAT_RGBA32)
                                                      : scaled;
    if (view != nullptr) {
        // The same filtering the software renderer applies to a resized copy, done once.
        SDL_Rect whole{0, 0, width, height};
        SDL_Rect part = rect;
        int result = 0;
        if (rect.w == width && rect.h == height) {
            SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
            result = SDL_BlitSurface(from, &part, view, &whole);
        } else {
            result = StretchLinear(*from, part, *view, stretchScratch)
                         ? 0
                         : SDL_SoftStretchLinear(from, &part, view, &whole);
        }
        if (view != scaled) {
            SDL_FreeSurface(view);
        }
        if (result == 0) {
            Mirror(scaled, flip);
            FinishCopy(scaled, fromRgba, tint);
            if (target != nullptr) {
                kept.pixels = scaled;
                scaled = nullptr;
            } else {
                kept = KeepPixels(scaled, width, height);
            }
        }
    }
    SDL_FreeSurface(scaled);
    SDL_FreeSurface(wrapped);
    if (!kept) {
        return {};
    }
    ScaledTexture entry{kept, bytes, frame, nullptr, nullptr, false, false, nullptr};
    if (kept.pixels != nullptr) {
        entry.buffer = std::move(buffer);
        // A copy drawn in one frame only (a box or a word that scales) is blended whole; one
        // drawn again has its one-colour runs found then.
        entry.solidPending = width >= 64 && height >= 16;
    }
    scaledBytes += bytes;
    ScaledTexture& keptEntry = scaledTextures.emplace(key, std::move(entry)).first->second;
    if (withAlpha) {
        KeepAlpha(keptEntry);
    }
    return keptEntry.kept;
}

}  // namespace lp
