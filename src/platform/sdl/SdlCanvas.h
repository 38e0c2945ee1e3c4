#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Canvas.h"
#include "platform/sdl/CanvasFit.h"
#include "platform/sdl/PixelBlend.h"
#include "platform/sdl/TurnedQuad.h"

namespace lp {

// The one Canvas implementation, on an SDL_Renderer: in the game always SDL's software renderer
// on the surface of a SoftwareFrame (window and headless alike); the tests also draw with it
// without that surface, through the renderer alone, as the reference for the direct drawing.
// Axis-aligned textured quads are copies; everything else goes through SDL_RenderGeometry, so any
// affine transform works. Textures of images and of text runs are cached here and dropped when
// unused for a while. On a software renderer, each copy is also kept as drawn (exact pixel size,
// mirrored, tinted, in the output's format), so a steady frame is plain blits. Given the surface a
// software renderer draws into, those copies are kept as pixels and blended straight into it (the
// same pixels, far fewer cycles than SDL's blits).
class SdlCanvas final : public Canvas {
public:
    explicit SdlCanvas(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Starts a frame with the canvas placed by fit (pixels of the renderer's output). With
    // keepPicture, the output is not cleared: the frame draws over the last one, only inside
    // damage (output pixels, no two sharing one), and drops no copy as unused.
    void BeginFrame(const CanvasFit& fit, bool keepPicture = false,
                    std::span<const SDL_Rect> damage = {});
    // Ends a frame: drops cached textures unused for a while.
    void EndFrame();
    // Forgets every texture (e.g. after the renderer lost them).
    void DropTextures();

    void Clear(Color color) override;
    void FillRoundedRect(const Affine2& world, Rect local, float radius, Color color) override;
    void FillTriangles(const Affine2& world, std::span<const Vec2> points, Color color) override;
    void DrawSprite(const Affine2& world, Rect local, const Sprite& sprite, Color tint,
                    FillMethod method = FillMethod::Simple, float fillAmount = 1.0f) override;
    void DrawText(const Affine2& world, const TextLayout& layout, Vec2 origin, Color tint) override;
    void PushClip(Rect canvasRect) override;
    void PopClip() override;
    Rect VisibleArea() const override;
    void PushScreenClip() override;

    const CanvasFit& Fit() const { return fit; }
    // Cached textures right now (for tests and benchmarks).
    size_t CachedTextTextures() const { return textTextures.size(); }
    size_t CachedTextBytes() const { return textBytes; }
    size_t CachedImageTextures() const { return imageTextures.size(); }
    // Software renderer only: copies kept as drawn, and their bytes.
    size_t CachedScaledTextures() const { return scaledTextures.size(); }
    size_t CachedScaledBytes() const { return scaledBytes; }

    // Bytes of resized copies and masks kept at most, for an output up to 720 x 1280; past it the
    // least recently used go. A larger output keeps more, growing twice as fast as its area (up
    // to ScaledCacheLimit): its layers are larger, and a glow turning over the sides of a
    // landscape window is a copy larger than the window, which must still be kept.
    static constexpr size_t ScaledCacheBudget = 32u << 20;
    static constexpr size_t ScaledCacheLimit = 512u << 20;
    static size_t ScaledBudgetFor(int outputWidth, int outputHeight);
    // Bytes of rasterised text runs kept at most (their textures and, on the software renderer,
    // their pixels); past it the least recently used go, down to three quarters of it.
    static constexpr size_t TextCacheBudget = 8u << 20;

private:
    struct UniformPart {
        SDL_Rect rect{0, 0, 0, 0};
        bool uniform = false;
        uint32_t argb = 0;  // the colour, ARGB8888
    };
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int ascent = 0;  // text: the font's ascent in texture pixels
        uint32_t version = 0;
        uint64_t lastFrame = 0;
        uint64_t serial = 0;  // new for every upload: names these pixels in scaledTextures
        bool opaque = false;  // every pixel has alpha 255
        SDL_Surface* pixels = nullptr;  // software renderer, text: the rasterised run
        // Images: source rectangles found to be of one colour (or not), since the last upload.
        std::vector<UniformPart> uniformParts;
        size_t bytes = 0;  // text: what the texture and pixels take
    };
    // What a textured quad draws from.
    struct TextureSource {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t serial = 0;
        bool opaque = false;
        const uint8_t* rgba = nullptr;                     // image pixels (RGBA32), or
        SDL_Surface* surface = nullptr;                    // text pixels
        std::vector<UniformPart>* uniformParts = nullptr;  // images: see CachedTexture
    };
    struct ScaledKey {
        uint64_t serial = 0;                 // source pixels
        int32_t a = 0, b = 0, c = 0, d = 0;  // source rectangle
        int32_t width = 0, height = 0, flip = 0;
        uint32_t tint = 0;  // colour baked in (RGB)
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& key) const;
    };
    // A run of text rasterised with a face at a pixel size; looked up by a view of the text, so
    // that finding a kept run builds no key.
    struct TextKey {
        int face = 0;
        int pixelSize = 0;
        std::string text;
    };
    struct TextKeyView {
        int face = 0;
        int pixelSize = 0;
        std::string_view text;
    };
    struct TextKeyHash {
        using is_transparent = void;
        size_t operator()(const TextKeyView& key) const;
        size_t operator()(const TextKey& key) const {
            return (*this)(TextKeyView{key.face, key.pixelSize, key.text});
        }
    };
    struct TextKeyEqual {
        using is_transparent = void;
        static TextKeyView View(const TextKey& key) { return {key.face, key.pixelSize, key.text}; }
        static TextKeyView View(const TextKeyView& key) { return key; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            const TextKeyView x = View(a);
            const TextKeyView y = View(b);
            return x.face == y.face && x.pixelSize == y.pixelSize && x.text == y.text;
        }
    };
    // A copy kept as drawn: a texture, or pixels when drawing straight into the target.
    struct Kept {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;
        const SolidRuns* solid = nullptr;    // pixels: where they are one colour
        const AlphaTexels* alpha = nullptr;  // pixels of one colour: their alphas alone
        bool triangles = false;      // rasterised triangles: blended as the renderer blends those
        bool premultiplied = false;  // pixels: premultiplied at the alpha they are drawn with
        explicit operator bool() const { return texture != nullptr || pixels != nullptr; }
    };
    // Pixels from SDL_SIMDAlloc (aligned as SDL aligns a surface's), not cleared.
    struct SimdFree {
        void operator()(void* pixels) const { SDL_SIMDFree(pixels); }
    };
    using SimdPixels = std::unique_ptr<void, SimdFree>;
    struct ScaledTexture {
        Kept kept;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
        std::unique_ptr<SolidRuns> solid;
        std::unique_ptr<AlphaTexels> alpha;
        bool alphaChecked = false;
        bool solidPending = false;  // its solid runs are found when it is drawn again
        SimdPixels buffer;          // kept.pixels' pixels, when the copy made them
    };

    TextureSource ImageTexture(const Image& image);
    const CachedTexture* TextTexture(int face, int pixelSize, const std::string& text);
    SDL_FPoint ToScreen(const Affine2& world, Vec2 local) const;
    // Adds a quad of the node frame with texture coordinates (u0, v0) at its top-left corner.
    void AddQuad(const Affine2& world, Rect local, Rect uv, SDL_Color color);
    // Draws one textured quad: a modulated copy when the transform keeps axes, else geometry.
    void TexturedQuad(const TextureSource& source, const Affine2& world, Rect local, Rect uv,
                      SDL_Color color);
    // Drawing straight into the target: a source rectangle of one colour (a nine-slice's centre)
    // resized is that colour throughout, so it is filled like a kept copy's solid runs, with no
    // copy made; false when the rectangle has more than one colour.
    bool FillUniformPart(const TextureSource& source, const SDL_Rect& part, const SDL_Rect& placed,
                         SDL_Color color);
    // Drawing straight into the target: copy premultiplied at alpha, for a copy drawn at that
    // alpha in the frame before too (a steady glow, not a fade); null when not made.
    Kept PremultipliedCopy(const Kept& copy, ScaledKey key, uint8_t alpha);
    // Software renderer: the source rectangle resized to width x height, mirrored by flip and
    // coloured by tint, in the output's pixel format, made once; null when not cached. With
    // withAlpha, also its alphas alone when the copy is of one colour (Kept::alpha).
    Kept ScaledCopy(const TextureSource& source, const SDL_Rect& rect, int width, int height,
                    int flip, SDL_Color tint, bool withAlpha = false);
    // The alphas of a kept copy of one colour, found once (see FindAlphaTexels).
    void KeepAlpha(ScaledTexture& entry);
    // The runs of a kept copy's centre colour (see FindSolidRuns), found once.
    void KeepSolidRuns(ScaledTexture& entry);
    // A kept image of w x h pixels from an ARGB8888 surface's top-left corner; empty on failure.
    Kept KeepPixels(SDL_Surface* pixels, int w, int h);
    // Software renderer: draws the rounded rect waiting in vertices as a kept image with the
    // same pixels; false when it cannot (the caller then submits the geometry).
    bool KeptRoundedRect(SDL_Color color);
    // Rasterises the triangles of placed (with indices) into a new w x h texture.
    Kept DrawKeptRoundedRect(int w, int h);
    // Drawing straight into the target: draws the textured quad waiting in vertices (a turned
    // sprite or text) as a kept image with the same pixels once the same quad is drawn in a
    // second frame; false when it does not (the caller then submits the geometry).
    bool KeptQuad(const TextureSource& source, SDL_Color color);
    // Drawing straight into the target: draws the textured quad waiting in vertices with the
    // canvas's own rasteriser; false when it cannot.
    bool TurnedQuad(const TextureSource& source, SDL_Color color);
    // A scratch surface and renderer of at least w x h pixels; false when none can be made.
    bool PrepareScratch(int w, int h);
    void DropScratch();
    void Copy(SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect& destination,
              SDL_Color color, bool opaque);
    // Draws a kept copy at its own size with the alpha modulation given.
    void CopyKept(const Kept& kept, const SDL_Rect& destination, uint8_t alpha, bool opaque);
    // Before a copy that replaces or blends over destination: settles the waiting clear.
    void BeforeCopy(bool replaces, const SDL_Rect& destination);
    static void Release(Kept& kept);
    void Submit(SDL_Texture* texture);
    // A clear waiting for the first draw; dropped when that draw covers the whole output.
    void FlushClear();
    void ApplyClip();
    // Runs draw once, or in a frame drawn again in part once for every damaged rectangle that
    // touched (output pixels) meets, with the clip narrowed to it.
    template <class Draw>
    void InDamage(const SDL_Rect& touched, Draw draw);
    void EvictOld();
    void TrimScaled(size_t budget);
    void TrimText(size_t budget);

    SDL_Renderer* renderer;
    SDL_Surface* target = nullptr;  // the software renderer's output, when drawn into directly
    bool software = false;
    bool partialFrame = false;
    std::vector<SDL_Rect> damagePixels;  // what a frame drawn again in part draws
    CanvasFit fit;
    uint64_t frame = 0;
    uint64_t nextSerial = 0;
    std::unordered_map<uint64_t, CachedTexture> imageTextures;
    std::unordered_map<TextKey, CachedTexture, TextKeyHash, TextKeyEqual> textTextures;
    std::unordered_map<ScaledKey, ScaledTexture, ScaledKeyHash> scaledTextures;
    size_t scaledBytes = 0;
    size_t scaledBudget = ScaledCacheBudget;  // ScaledBudgetFor the output
    size_t textBytes = 0;
    SDL_Rect canvasArea{0, 0, 0, 0};
    SDL_Rect outputArea{0, 0, 0, 0};
    bool canvasIsOutput = false;  // the canvas fills the renderer's whole output
    bool clearPending = false;
    SDL_Color pendingClear{0, 0, 0, 255};
    std::vector<SDL_Rect> clips;
    // Geometry waiting to be drawn with one texture (or none).
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    // Software renderer: where kept rounded rects are rasterised.
    SDL_Surface* scratch = nullptr;
    SDL_Renderer* scratchRenderer = nullptr;
    std::vector<SDL_Vertex> placed;  // the waiting vertices moved into the scratch image
    StretchScratch stretchScratch;   // what resizing a copy works in
    // Turned quads drawn once and not kept yet: the frame each was last drawn in.
    std::unordered_map<ScaledKey, uint64_t, ScaledKeyHash> quadsSeen;
};

}  // namespace lp
