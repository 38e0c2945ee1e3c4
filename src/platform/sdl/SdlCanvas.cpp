/*
 * Runs the frame cycle, the clip stack and the caches behind drawing on an SDL renderer.
 * BeginFrame fixes where the canvas lies in the output and what may be redrawn, draws follow, and
 * EndFrame settles a clear still waiting and trims the caches. Quads gather as vertices and
 * indices until Submit draws and empties them, while Copy draws at once. Both settle the waiting
 * clear first, which lets an opaque copy that hides it skip it. The last entry of clips is the
 * clip in force, and the frame counter dates cache entries.
 */
#include "platform/sdl/SdlCanvas.h"

#include <algorithm>
#include <vector>

#include "platform/Image.h"
#include "platform/sdl/CanvasPixels.h"
#include "platform/sdl/PixelBlend.h"

namespace lp {

namespace {

// Cached images and copies unused for this many frames are dropped.
constexpr uint64_t EvictAfterFrames = 300;

}  // namespace

// Packs face into the high half and pixelSize into the low half of one number, so face 1 at size 2
// and face 2 at size 1 start out different.
size_t SdlCanvas::TextKeyHash::operator()(const TextKeyView& key) const {
    const size_t text = std::hash<std::string_view>{}(key.text);
    const uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(key.face)) << 32 |
                        static_cast<uint32_t>(key.pixelSize)) *
                       0x9E3779B97F4A7C15ull;
    return text ^ static_cast<size_t>(h ^ (h >> 29));
}

size_t SdlCanvas::ScaledKeyHash::operator()(const ScaledKey& key) const {
    uint64_t h = key.serial * 0x9E3779B97F4A7C15ull;
    // Each part is mixed in before the next multiplication, so order counts: 10 x 20 and 20 x 10
    // copies of one source normally hash apart.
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
    // In any other case target stays null and drawing goes through the renderer. The surface
    // remains the caller's: the destructor does not free it.
    if (software && output != nullptr && output->format->format == SDL_PIXELFORMAT_ARGB8888) {
        target = output;
    }
}

// SDL_DestroyRenderer frees a renderer's textures too, so the canvas must be destroyed before its
// renderer.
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
    // With an output of twice the canvas's area the factor is 2 * 2 - 1 = 3, so 96 MiB; at half
    // the area it would be 0 and is raised to 1, so 32 MiB. The 512 MiB limit is reached at 8.5
    // times the area.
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
    // With bars around the canvas the clear is done at once. From here on a waiting clear implies
    // that the canvas is the whole output, which BeforeCopy relies on.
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
    // Trimming from 8 MiB down to 6 leaves room for new runs, so the sort in TrimText need not be
    // repeated every frame.
    if (textBytes > TextCacheBudget) {
        TrimText(TextCacheBudget * 3 / 4);
    }
    if (frame % 60 == 0) {
        // At frame 120 a quad last drawn in frame 117 is forgotten (119 < 120) and one from 118
        // stays.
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
    // Keys are copied because erasing an entry destroys the key inside the map.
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
    // Pointers to the keys spare copying the strings. They stay valid while other entries are
    // erased, and each is last used in the find before its own entry goes.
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
    // At frame 1000 the cutoff is 700: an entry last used in 699 goes, one from 700 stays. Up to
    // frame 300 it is 0, which evicts nothing and keeps the unsigned subtraction from wrapping.
    // Text runs are bounded by bytes in TrimText instead.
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
    // Canvas y points up and screen y down, so the output's bottom edge gives the rectangle's
    // origin. With bars at the sides x is negative and the width exceeds CanvasWidth.
    const Vec2 bottomLeft = fit.ScreenToCanvas({0.0f, static_cast<float>(outputArea.h)});
    const Vec2 topRight = fit.ScreenToCanvas({static_cast<float>(outputArea.w), 0.0f});
    return {bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x, topRight.y - bottomLeft.y};
}

void SdlCanvas::PushScreenClip() {
    // Opens up the bars only when no clip is active; inside one it repeats that clip, so that it
    // still holds and PopClip has an entry to take off.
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
    // The black from BeginFrame may still be waiting when a clip is set; flushed later, it would
    // wipe out this fill.
    FlushClear();
    if (target != nullptr) {
        // Straight into the target: the same pixels as the renderer's fill, without its queue.
        SDL_RenderFlush(renderer);
        const uint32_t colour = SDL_MapRGBA(target->format, c.r, c.g, c.b, c.a);
        InDamage(canvasArea, [&] {
            // PushScreenClip can widen the clip to the bars, so the fill is cut back to the
            // canvas.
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

void SdlCanvas::AddQuad(const Affine2& world, Rect local, Rect uv, SDL_Color color) {
    // uv: (x, y) the top-left texture coordinate, (w, h) its extent; local y is up.
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({ToScreen(world, {local.x, local.y + local.h}), color, {uv.x, uv.y}});
    vertices.push_back(
        {ToScreen(world, {local.x + local.w, local.y + local.h}), color, {uv.x + uv.w, uv.y}});
    vertices.push_back(
        {ToScreen(world, {local.x + local.w, local.y}), color, {uv.x + uv.w, uv.y + uv.h}});
    vertices.push_back({ToScreen(world, {local.x, local.y}), color, {uv.x, uv.y + uv.h}});
    // Two triangles sharing the diagonal from top left to bottom right. With four vertices already
    // waiting, base is 4 and the indices are 4, 5, 6 and 4, 6, 7.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void SdlCanvas::BeforeCopy(bool replaces, const SDL_Rect& destination) {
    if (clearPending) {
        // An opaque copy over the whole output hides the clear under it.
        const bool coversOutput = replaces && clips.empty() && destination.x <= 0 &&
                                  destination.y <= 0 &&
                                  destination.x + destination.w >= canvasArea.w &&
                                  destination.y + destination.h >= canvasArea.h;
        // On a 720 x 1280 output a copy at x = -10 that is 740 wide reaches 730 and covers the
        // width; one starting at x = 1 leaves a column bare, so the clear must be drawn.
        if (coversOutput) {
            clearPending = false;
        } else {
            FlushClear();
        }
    }
}

void SdlCanvas::Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect& destination,
                     SDL_Color color, bool opaque) {
    // An opaque texture drawn at alpha 128 still lets the background through, so both must hold.
    // The modulations are set for each copy because a texture keeps those of its last one.
    const bool replaces = opaque && color.a == 255;
    BeforeCopy(replaces, destination);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    // Nothing shows through an opaque copy, so it needs no blending (same pixels, far cheaper).
    SDL_SetTextureBlendMode(texture, replaces ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    InDamage(destination, [&] { SDL_RenderCopy(renderer, texture, source, &destination); });
}

}  // namespace lp
