#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Canvas.h"
#include "platform/sdl/CanvasFit.h"

namespace lp {

// The one Canvas implementation, on an SDL_Renderer: the window's accelerated renderer or the
// headless software renderer. Shapes, sprites and text all go through SDL_RenderGeometry, so any
// affine transform works. Textures of images and of text runs are cached here and dropped when
// unused for a while.
class SdlCanvas final : public Canvas {
public:
    explicit SdlCanvas(SDL_Renderer* renderer);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    // Starts a frame with the canvas placed by fit (pixels of the renderer's output).
    void BeginFrame(const CanvasFit& fit);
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

    const CanvasFit& Fit() const { return fit; }
    // Cached textures right now (for tests and benchmarks).
    size_t CachedTextTextures() const { return textTextures.size(); }
    size_t CachedImageTextures() const { return imageTextures.size(); }

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int ascent = 0;  // text: the font's ascent in texture pixels
        uint32_t version = 0;
        uint64_t lastFrame = 0;
    };

    SDL_Texture* ImageTexture(const Image& image);
    const CachedTexture* TextTexture(int face, int pixelSize, const std::string& text);
    SDL_FPoint ToScreen(const Affine2& world, Vec2 local) const;
    // Adds a quad of the node frame with texture coordinates (u0, v0) at its top-left corner.
    void AddQuad(const Affine2& world, Rect local, Rect uv, SDL_Color color);
    // Draws one textured quad: a modulated copy when the transform keeps axes, else geometry.
    void TexturedQuad(SDL_Texture* texture, Vec2 textureSize, const Affine2& world, Rect local,
                      Rect uv, SDL_Color color);
    void Submit(SDL_Texture* texture);
    void ApplyClip();
    void EvictOld();

    SDL_Renderer* renderer;
    CanvasFit fit;
    uint64_t frame = 0;
    std::unordered_map<uint64_t, CachedTexture> imageTextures;
    std::unordered_map<std::string, CachedTexture> textTextures;
    SDL_Rect canvasArea{0, 0, 0, 0};
    std::vector<SDL_Rect> clips;
    // Geometry waiting to be drawn with one texture (or none).
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

}  // namespace lp
