#include "platform/sdl/SdlCanvas.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Fonts.h"
#include "platform/Image.h"
#include "platform/RichText.h"
#include "platform/sdl/PixelBlend.h"
#include "platform/sdl/TurnedQuad.h"

namespace lp {

namespace {

constexpr float Pi = 3.14159265358979323846f;
// Cached images and copies unused for this many frames are dropped.
constexpr uint64_t EvictAfterFrames = 300;

uint8_t ToByte(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

bool IsOpaque(const uint8_t* rgba, size_t pixels) {
    for (size_t i = 0; i < pixels; ++i) {
        if (rgba[i * 4 + 3] != 255) {
            return false;
        }
    }
    return true;
}

// Mirrors a 32-bit surface in place.
void Mirror(SDL_Surface* surface, int flip) {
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
void FinishCopy(SDL_Surface* surface, bool fromRgba, SDL_Color tint) {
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
uint32_t TintKey(SDL_Color tint) {
    return (static_cast<uint32_t>(tint.r) << 16) | (static_cast<uint32_t>(tint.g) << 8) |
           static_cast<uint32_t>(tint.b);
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{0, 0, 0, 0};
    if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE) {
        return {a.x, a.y, 0, 0};
    }
    return out;
}

// The whole pixel a vertex coordinate truncates to (kept in range for far-off shapes).
int Pixel(float v) {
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

PixelBox VertexPixelBox(const std::vector<SDL_Vertex>& vertices) {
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
SDL_Rect VertexReach(const std::vector<SDL_Vertex>& vertices) {
    const PixelBox box = VertexPixelBox(vertices);
    return {box.X - 1, box.Y - 1, box.W + 2, box.H + 2};
}

}  // namespace

size_t SdlCanvas::TextKeyHash::operator()(const TextKeyView& key) const {
    const size_t text = std::hash<std::string_view>{}(key.text);
    const uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(key.face)) << 32 |
                        static_cast<uint32_t>(key.pixelSize)) *
                       0x9E3779B97F4A7C15ull;
    return text ^ static_cast<size_t>(h ^ (h >> 29));
}

size_t SdlCanvas::ScaledKeyHash::operator()(const ScaledKey& key) const {
    uint64_t h = key.serial * 0x9E3779B97F4A7C15ull;
    for (const int32_t part : {key.a, key.b, key.c, key.d, key.width, key.height, key.flip,
                               static_cast<int32_t>(key.tint)}) {
        h = (h ^ static_cast<uint32_t>(part)) * 0x100000001B3ull;
    }
    return static_cast<size_t>(h ^ (h >> 29));
}

SdlCanvas::SdlCanvas(SDL_Renderer* sdlRenderer, SDL_Surface* output) : renderer(sdlRenderer) {
    SDL_RendererInfo info;
    software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software && output != nullptr && output->format->format == SDL_PIXELFORMAT_ARGB8888) {
        target = output;
    }
}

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

SdlCanvas::~SdlCanvas() {
    DropTextures();
    DropScratch();
}

void SdlCanvas::DropTextures() {
    for (auto& [key, entry] : imageTextures) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
    }
    for (auto& [key, entry] : textTextures) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
        SDL_FreeSurface(entry.pixels);
    }
    imageTextures.clear();
    textTextures.clear();
    textBytes = 0;
    TrimScaled(0);
}

size_t SdlCanvas::ScaledBudgetFor(int outputWidth, int outputHeight) {
    const double ratio = static_cast<double>(std::max(outputWidth, 0)) *
                         static_cast<double>(std::max(outputHeight, 0)) /
                         (static_cast<double>(CanvasWidth) * static_cast<double>(CanvasHeight));
    const double budget = static_cast<double>(ScaledCacheBudget) * std::max(1.0, 2.0 * ratio - 1.0);
    return static_cast<size_t>(std::min(budget, static_cast<double>(ScaledCacheLimit)));
}

void SdlCanvas::BeginFrame(const CanvasFit& canvasFit, bool keepPicture,
                           std::span<const SDL_Rect> damage) {
    fit = canvasFit;
    partialFrame = keepPicture;
    damagePixels.assign(damage.begin(), damage.end());
    ++frame;
    const SDL_FPoint topLeft{fit.offset.x, fit.offset.y};
    canvasArea = {static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
                  static_cast<int>(std::lround(CanvasWidth * fit.scale)),
                  static_cast<int>(std::lround(CanvasHeight * fit.scale))};
    clips.clear();
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    outputArea = {0, 0, outputWidth, outputHeight};
    scaledBudget = ScaledBudgetFor(outputWidth, outputHeight);
    canvasIsOutput = canvasArea.x == 0 && canvasArea.y == 0 && canvasArea.w == outputWidth &&
                     canvasArea.h == outputHeight;
    SDL_RenderSetClipRect(renderer, nullptr);
    // Black bars and canvas alike; when the canvas is the whole output, the clear waits, as the
    // frame's own background may cover it.
    pendingClear = {0, 0, 0, 255};
    clearPending = !partialFrame;
    if (!canvasIsOutput) {
        FlushClear();
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    ApplyClip();
}

void SdlCanvas::FlushClear() {
    if (!clearPending) {
        return;
    }
    clearPending = false;
    SDL_SetRenderDrawColor(renderer, pendingClear.r, pendingClear.g, pendingClear.b,
                           pendingClear.a);
    SDL_RenderClear(renderer);  // ignores the clip
}

void SdlCanvas::EndFrame() {
    FlushClear();
    SDL_RenderSetClipRect(renderer, nullptr);
    clips.clear();
    // A frame drawn again only in part leaves most copies undrawn: only a whole frame tells
    // which are no longer used.
    if (frame % 60 == 0 && !partialFrame) {
        EvictOld();
    }
    if (textBytes > TextCacheBudget) {
        TrimText(TextCacheBudget * 3 / 4);
    }
    if (frame % 60 == 0) {
        std::erase_if(quadsSeen, [&](const auto& entry) { return entry.second + 2 < frame; });
    }
    if (scaledBytes > scaledBudget) {
        TrimScaled(scaledBudget * 3 / 4);
    }
}

void SdlCanvas::TrimScaled(size_t budget) {
    if (scaledBytes <= budget) {
        return;
    }
    std::vector<std::pair<uint64_t, ScaledKey>> ages;
    ages.reserve(scaledTextures.size());
    for (const auto& [key, entry] : scaledTextures) {
        ages.emplace_back(entry.lastFrame, key);
    }
    std::sort(ages.begin(), ages.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [age, key] : ages) {
        if (scaledBytes <= budget) {
            break;
        }
        const auto it = scaledTextures.find(key);
        Release(it->second.kept);
        scaledBytes -= it->second.bytes;
        scaledTextures.erase(it);
    }
}

void SdlCanvas::TrimText(size_t budget) {
    if (textBytes <= budget) {
        return;
    }
    std::vector<std::pair<uint64_t, const TextKey*>> ages;
    ages.reserve(textTextures.size());
    for (const auto& [key, entry] : textTextures) {
        ages.emplace_back(entry.lastFrame, &key);
    }
    std::sort(ages.begin(), ages.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [age, key] : ages) {
        if (textBytes <= budget) {
            break;
        }
        const auto it = textTextures.find(*key);
        if (it->second.texture != nullptr) {
            SDL_DestroyTexture(it->second.texture);
        }
        SDL_FreeSurface(it->second.pixels);
        textBytes -= it->second.bytes;
        textTextures.erase(it);
    }
}

void SdlCanvas::EvictOld() {
    const auto evict = [&](auto& cache, uint64_t olderThan) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second.lastFrame < olderThan) {
                if (it->second.texture != nullptr) {
                    SDL_DestroyTexture(it->second.texture);
                }
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    const uint64_t cutoff = frame > EvictAfterFrames ? frame - EvictAfterFrames : 0;
    evict(imageTextures, cutoff);
    for (auto it = scaledTextures.begin(); it != scaledTextures.end();) {
        if (it->second.lastFrame < cutoff) {
            Release(it->second.kept);
            scaledBytes -= it->second.bytes;
            it = scaledTextures.erase(it);
        } else {
            ++it;
        }
    }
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

void SdlCanvas::ApplyClip() {
    const SDL_Rect rect = clips.empty() ? canvasArea : clips.back();
    SDL_RenderSetClipRect(renderer, &rect);
}

void SdlCanvas::PushClip(Rect canvasRect) {
    clips.push_back(
        Intersect(clips.empty() ? canvasArea : clips.back(), ScreenPixels(fit, canvasRect)));
    ApplyClip();
}

Rect SdlCanvas::VisibleArea() const {
    if (canvasIsOutput || outputArea.w <= 0 || outputArea.h <= 0) {
        return {0.0f, 0.0f, CanvasWidth, CanvasHeight};
    }
    const Vec2 bottomLeft = fit.ScreenToCanvas({0.0f, static_cast<float>(outputArea.h)});
    const Vec2 topRight = fit.ScreenToCanvas({static_cast<float>(outputArea.w), 0.0f});
    return {bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x, topRight.y - bottomLeft.y};
}

void SdlCanvas::PushScreenClip() {
    clips.push_back(clips.empty() ? outputArea : clips.back());
    ApplyClip();
}

void SdlCanvas::PopClip() {
    if (!clips.empty()) {
        clips.pop_back();
    }
    ApplyClip();
}

void SdlCanvas::Clear(Color color) {
    const SDL_Color c = ToSdl(color);
    if (canvasIsOutput && clips.empty() && !partialFrame) {
        pendingClear = c;
        clearPending = true;
        return;
    }
    FlushClear();
    if (target != nullptr) {
        // Straight into the target: the same pixels as the renderer's fill, without its queue.
        SDL_RenderFlush(renderer);
        const uint32_t colour = SDL_MapRGBA(target->format, c.r, c.g, c.b, c.a);
        InDamage(canvasArea, [&] {
            FillArgb(*target, Intersect(clips.empty() ? canvasArea : clips.back(), canvasArea),
                     colour);
        });
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    InDamage(canvasArea, [&] { SDL_RenderFillRect(renderer, &canvasArea); });
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SDL_FPoint SdlCanvas::ToScreen(const Affine2& world, Vec2 local) const {
    const Vec2 p = fit.CanvasToScreen(world.Apply(local));
    return {p.x, p.y};
}

void SdlCanvas::Submit(SDL_Texture* texture) {
    FlushClear();
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        // Vertex colours tint geometry; the copy path's modulation must not add to them.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    if (!vertices.empty() && !indices.empty()) {
        InDamage(VertexReach(vertices), [&] {
            SDL_RenderGeometry(renderer, texture, vertices.data(),
                               static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        });
    }
    vertices.clear();
    indices.clear();
}

void SdlCanvas::FillRoundedRect(const Affine2& world, Rect local, float radius, Color color) {
    const Rect r = Normalised(local);
    if (r.w <= 0.0f || r.h <= 0.0f || color.a <= 0.0f) {
        return;
    }
    const float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const float worldScale = std::sqrt(std::fabs(world.a * world.d - world.b * world.c));
    const float radiusPixels = rad * worldScale * fit.scale;
    const int steps = std::clamp(static_cast<int>(radiusPixels / 3.0f) + 2, 2, 16);

    const SDL_Color solid = ToSdl(color);
    const SDL_Color clear{solid.r, solid.g, solid.b, 0};
    vertices.clear();
    indices.clear();
    // Corners counter-clockwise (y up): bottom right, top right, top left, bottom left.
    const Vec2 centres[4] = {{r.x + r.w - rad, r.y + rad},
                             {r.x + r.w - rad, r.y + r.h - rad},
                             {r.x + rad, r.y + r.h - rad},
                             {r.x + rad, r.y + rad}};
    // Each outline point gives an inner (solid) and an outer (clear) vertex half a pixel either
    // side of the true edge, so the edge is anti-aliased over one pixel.
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -0.5f * Pi + static_cast<float>(corner) * 0.5f * Pi;
        for (int k = 0; k <= steps; ++k) {
            const float angle = start + 0.5f * Pi * static_cast<float>(k) / steps;
            const Vec2 normal{std::cos(angle), std::sin(angle)};
            const Vec2 edge = centres[corner] + normal * rad;
            const SDL_FPoint p = ToScreen(world, edge);
            const SDL_FPoint q = ToScreen(world, edge + normal * 0.01f);
            float dx = q.x - p.x;
            float dy = q.y - p.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            if (length > 1e-6f) {
                dx /= length;
                dy /= length;
            }
            vertices.push_back({{p.x - dx * 0.5f, p.y - dy * 0.5f}, solid, {0.0f, 0.0f}});
            vertices.push_back({{p.x + dx * 0.5f, p.y + dy * 0.5f}, clear, {0.0f, 0.0f}});
        }
    }
    // The inside is a strip between the left and right outlines (thin triangles, so the
    // software rasteriser, which walks each triangle's bounding box, does little extra work);
    // the ring of edge quads fades out.
    const int perCorner = steps + 1;
    const int ring = 4 * perCorner;
    const auto inner = [](int ringIndex) { return 2 * ringIndex; };
    const int side = 2 * perCorner;
    const auto right = [&](int k) { return k; };
    const auto left = [&](int k) {
        return k < perCorner ? 3 * perCorner + (steps - k)
                             : 2 * perCorner + (steps - (k - perCorner));
    };
    for (int k = 0; k + 1 < side; ++k) {
        const int a = inner(left(k));
        const int b = inner(right(k));
        const int c = inner(right(k + 1));
        const int d = inner(left(k + 1));
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
    for (int i = 0; i < ring; ++i) {
        const int in = inner(i);
        const int out = in + 1;
        const int nextIn = inner((i + 1) % ring);
        const int nextOut = nextIn + 1;
        indices.insert(indices.end(), {in, out, nextOut, in, nextOut, nextIn});
    }
    // Kept only while the axes are kept: a turning rect would make a new image every frame.
    if (software && std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f &&
        KeptRoundedRect(solid)) {
        vertices.clear();
        indices.clear();
        return;
    }
    Submit(nullptr);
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

void SdlCanvas::DropScratch() {
    if (scratchRenderer != nullptr) {
        SDL_DestroyRenderer(scratchRenderer);
        scratchRenderer = nullptr;
    }
    SDL_FreeSurface(scratch);
    scratch = nullptr;
}

void SdlCanvas::FillTriangles(const Affine2& world, std::span<const Vec2> points, Color color) {
    FlushClear();
    const SDL_Color c = ToSdl(color);
    vertices.clear();
    indices.clear();
    const size_t count = points.size() - points.size() % 3;
    for (size_t i = 0; i < count; ++i) {
        vertices.push_back({ToScreen(world, points[i]), c, {0.0f, 0.0f}});
    }
    if (!vertices.empty()) {
        InDamage(VertexReach(vertices), [&] {
            SDL_RenderGeometry(renderer, nullptr, vertices.data(),
                               static_cast<int>(vertices.size()), nullptr, 0);
        });
    }
    vertices.clear();
}

SdlCanvas::TextureSource SdlCanvas::ImageTexture(const Image& image) {
    CachedTexture& entry = imageTextures[image.Id()];
    entry.lastFrame = frame;
    const auto source = [&]() {
        return TextureSource{entry.texture, entry.width,  entry.height, entry.serial,
                             entry.opaque,  image.Data(), nullptr,      &entry.uniformParts};
    };
    if (entry.texture != nullptr && entry.version == image.Version() &&
        entry.width == image.Width() && entry.height == image.Height()) {
        return source();
    }
    if (entry.texture == nullptr || entry.width != image.Width() ||
        entry.height != image.Height()) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
        entry.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STATIC, image.Width(), image.Height());
        if (entry.texture == nullptr) {
            return {};
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        entry.width = image.Width();
        entry.height = image.Height();
    }
    SDL_UpdateTexture(entry.texture, nullptr, image.Data(), image.Width() * 4);
    entry.uniformParts.clear();
    entry.version = image.Version();
    entry.serial = ++nextSerial;
    entry.opaque = IsOpaque(
        image.Data(), static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height()));
    return source();
}

void SdlCanvas::AddQuad(const Affine2& world, Rect local, Rect uv, SDL_Color color) {
    // uv: (x, y) the top-left texture coordinate, (w, h) its extent; local y is up.
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({ToScreen(world, {local.x, local.y + local.h}), color, {uv.x, uv.y}});
    vertices.push_back(
        {ToScreen(world, {local.x + local.w, local.y + local.h}), color, {uv.x + uv.w, uv.y}});
    vertices.push_back(
        {ToScreen(world, {local.x + local.w, local.y}), color, {uv.x + uv.w, uv.y + uv.h}});
    vertices.push_back({ToScreen(world, {local.x, local.y}), color, {uv.x, uv.y + uv.h}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void SdlCanvas::BeforeCopy(bool replaces, const SDL_Rect& destination) {
    if (clearPending) {
        // An opaque copy over the whole output hides the clear under it.
        const bool coversOutput = replaces && clips.empty() && destination.x <= 0 &&
                                  destination.y <= 0 &&
                                  destination.x + destination.w >= canvasArea.w &&
                                  destination.y + destination.h >= canvasArea.h;
        if (coversOutput) {
            clearPending = false;
        } else {
            FlushClear();
        }
    }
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

void SdlCanvas::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect& destination,
                     SDL_Color color, bool opaque) {
    const bool replaces = opaque && color.a == 255;
    BeforeCopy(replaces, destination);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    // Nothing shows through an opaque copy, so it needs no blending (same pixels, far cheaper).
    SDL_SetTextureBlendMode(texture, replaces ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    InDamage(destination, [&] { SDL_RenderCopy(renderer, texture, source, &destination); });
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

void SdlCanvas::TexturedQuad(const TextureSource& source, const Affine2& world, Rect local, Rect uv,
                             SDL_Color color) {
    SDL_Texture* texture = source.texture;
    const Vec2 textureSize{static_cast<float>(source.width), static_cast<float>(source.height)};
    if (std::fabs(world.b) < 1e-6f && std::fabs(world.c) < 1e-6f) {
        // Axis-aligned: a plain copy with colour modulation, which the software renderer blits
        // far faster than a tinted textured triangle.
        const SDL_FPoint a = ToScreen(world, {local.x, local.y + local.h});
        const SDL_FPoint b = ToScreen(world, {local.x + local.w, local.y});
        // Edges snap to whole pixels, so the pieces of a nine-slice meet without a seam.
        const float left = std::round(std::min(a.x, b.x));
        const float top = std::round(std::min(a.y, b.y));
        const SDL_FRect destination{left, top, std::round(std::max(a.x, b.x)) - left,
                                    std::round(std::max(a.y, b.y)) - top};
        const int x0 = static_cast<int>(std::lround(uv.x * textureSize.x));
        const int y0 = static_cast<int>(std::lround(uv.y * textureSize.y));
        const int x1 = static_cast<int>(std::lround((uv.x + uv.w) * textureSize.x));
        const int y1 = static_cast<int>(std::lround((uv.y + uv.h) * textureSize.y));
        if (x1 <= x0 || y1 <= y0 || destination.w <= 0.0f || destination.h <= 0.0f) {
            return;
        }
        const SDL_Rect part{x0, y0, x1 - x0, y1 - y0};
        const int flip =
            (b.x < a.x ? SDL_FLIP_HORIZONTAL : 0) | (b.y < a.y ? SDL_FLIP_VERTICAL : 0);
        const SDL_Rect placed{static_cast<int>(destination.x), static_cast<int>(destination.y),
                              static_cast<int>(destination.w), static_cast<int>(destination.h)};
        // Drawing straight into the target, a copy wholly outside the clip (a nine-slice's
        // far pieces in a small clip) is not even looked up.
        const SDL_Rect& clip = clips.empty() ? canvasArea : clips.back();
        if (target != nullptr && SDL_HasIntersection(&placed, &clip) == SDL_FALSE) {
            return;
        }
        if (software) {
            if (target != nullptr && FillUniformPart(source, part, placed, color)) {
                return;
            }
            // The software renderer resizes into a scratch surface on every copy and blends
            // tinted pixels in a slow general loop; keep the copy as drawn instead, so only its
            // alpha is applied per frame and the blit takes SDL's fast path.
            if (const Kept prepared = ScaledCopy(source, part, placed.w, placed.h, flip, color)) {
                const Kept faded =
                    color.a < 255 && target != nullptr
                        ? PremultipliedCopy(prepared,
                                            {source.serial, part.x, part.y, part.w, part.h,
                                             placed.w, placed.h, flip, TintKey(color)},
                                            color.a)
                        : Kept{};
                CopyKept(faded ? faded : prepared, placed, color.a, source.opaque);
                return;
            }
        }
        if (flip == 0) {
            Copy(texture, &part, placed, color, source.opaque);
            return;
        }
        FlushClear();
        SDL_SetTextureBlendMode(
            texture, source.opaque && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        InDamage(placed, [&] {
            SDL_RenderCopyExF(renderer, texture, &part, &destination, 0.0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        });
        return;
    }
    vertices.clear();
    indices.clear();
    AddQuad(world, local, uv, color);
    if (target != nullptr && (KeptQuad(source, color) || TurnedQuad(source, color))) {
        vertices.clear();
        indices.clear();
        return;
    }
    Submit(texture);
}

void SdlCanvas::DrawSprite(const Affine2& world, Rect local, const Sprite& sprite, Color tint,
                           FillMethod method, float fillAmount) {
    if (!sprite || tint.a <= 0.0f) {
        return;
    }
    const Image& image = *sprite.image;
    const Rect r = Normalised(local);
    if (r.w <= 0.0f || r.h <= 0.0f) {
        return;
    }
    if (method != FillMethod::Simple && fillAmount <= 0.0f) {
        return;
    }
    if (fillAmount >= 1.0f) {
        method = FillMethod::Simple;
    }
    Rect source = sprite.source;
    if (source.w <= 0.0f || source.h <= 0.0f) {
        source = {0.0f, 0.0f, static_cast<float>(image.Width()),
                  static_cast<float>(image.Height())};
    }
    // A picture drawn in code is painted at the output's pixels per image pixel at the sprite's
    // natural size; the texture coordinates below are fractions, the same on the finer copy.
    const float unitsPerPixel =
        sprite.size.x > 0.0f ? sprite.size.x / std::max(source.w, 1.0f) : 1.0f;
    const TextureSource texture = ImageTexture(image.Detailed(fit.scale * unitsPerPixel));
    if (texture.texture == nullptr) {
        return;
    }
    const float iw = static_cast<float>(image.Width());
    const float ih = static_cast<float>(image.Height());
    const Rect uv{source.x / iw, source.y / ih, source.w / iw, source.h / ih};
    const SDL_Color color = ToSdl(tint);
    vertices.clear();
    indices.clear();

    const bool sliced = sprite.border[0] > 0.0f || sprite.border[1] > 0.0f ||
                        sprite.border[2] > 0.0f || sprite.border[3] > 0.0f;
    if (sliced && method == FillMethod::Simple) {
        // Nine-slice: corners keep their natural size, edges and centre stretch.
        const Vec2 natural =
            (sprite.size.x > 0.0f && sprite.size.y > 0.0f) ? sprite.size : Vec2{source.w, source.h};
        const float unitsPerPixelX = natural.x / source.w;
        const float unitsPerPixelY = natural.y / source.h;
        float left = sprite.border[0] * unitsPerPixelX;
        float right = sprite.border[2] * unitsPerPixelX;
        float bottom = sprite.border[1] * unitsPerPixelY;
        float top = sprite.border[3] * unitsPerPixelY;
        if (left + right > r.w) {
            const float k = r.w / (left + right);
            left *= k;
            right *= k;
        }
        if (bottom + top > r.h) {
            const float k = r.h / (bottom + top);
            bottom *= k;
            top *= k;
        }
        const float xs[4] = {r.x, r.x + left, r.x + r.w - right, r.x + r.w};
        const float ys[4] = {r.y, r.y + bottom, r.y + r.h - top, r.y + r.h};
        const float us[4] = {uv.x, (source.x + sprite.border[0]) / iw,
                             (source.x + source.w - sprite.border[2]) / iw, uv.x + uv.w};
        // Texture rows go down: the bottom of the rectangle is the bottom row of the source.
        const float vs[4] = {uv.y + uv.h, (source.y + source.h - sprite.border[1]) / ih,
                             (source.y + sprite.border[3]) / ih, uv.y};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const Rect cell{xs[column], ys[row], xs[column + 1] - xs[column],
                                ys[row + 1] - ys[row]};
                if (cell.w <= 0.0f || cell.h <= 0.0f) {
                    continue;
                }
                TexturedQuad(
                    texture, world, cell,
                    {us[column], vs[row + 1], us[column + 1] - us[column], vs[row] - vs[row + 1]},
                    color);
            }
        }
        return;
    }

    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    switch (method) {
        case FillMethod::Simple:
            TexturedQuad(texture, world, r, uv, color);
            return;
        case FillMethod::Horizontal:  // from the left edge
            TexturedQuad(texture, world, {r.x, r.y, r.w * amount, r.h},
                         {uv.x, uv.y, uv.w * amount, uv.h}, color);
            return;
        case FillMethod::Vertical:  // from the bottom edge
            TexturedQuad(texture, world, {r.x, r.y, r.w, r.h * amount},
                         {uv.x, uv.y + uv.h * (1.0f - amount), uv.w, uv.h * amount}, color);
            return;
        case FillMethod::Radial360: {
            // Clockwise from twelve o'clock around the centre; the fan's outer points run along
            // the rectangle's edge, with the corners inside the sweep added so edges stay straight.
            const Vec2 centre = r.Centre();
            const float hw = r.w * 0.5f;
            const float hh = r.h * 0.5f;
            const auto toUv = [&](Vec2 p) {
                return SDL_FPoint{uv.x + (p.x - r.x) / r.w * uv.w,
                                  uv.y + (1.0f - (p.y - r.y) / r.h) * uv.h};
            };
            const auto add = [&](Vec2 p) {
                vertices.push_back({ToScreen(world, p), color, toUv(p)});
            };
            const auto onEdge = [&](float angle) {
                const Vec2 d{std::sin(angle), std::cos(angle)};  // clockwise from up
                const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
                const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
                return centre + d * std::min(tx, ty);
            };
            const float sweep = amount * 2.0f * Pi;
            const float cornerAngle = std::atan2(hw, hh);  // clockwise from up to top right
            const float corners[4] = {cornerAngle, Pi - cornerAngle, Pi + cornerAngle,
                                      2.0f * Pi - cornerAngle};
            add(centre);
            add(onEdge(0.0f));
            for (float corner : corners) {
                if (corner < sweep) {
                    add(onEdge(corner));
                }
            }
            add(onEdge(sweep));
            for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
                indices.insert(indices.end(), {0, i, i + 1});
            }
            break;
        }
    }
    Submit(texture.texture);
}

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
