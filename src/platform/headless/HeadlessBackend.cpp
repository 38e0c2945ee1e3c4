#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>

#include "platform/Backend.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/SdlCanvas.h"

namespace lp {

namespace {

// Draws with SDL's software renderer into a surface (720 x 1280 unless another size is asked
// for): no video subsystem, no window, no display needed. The canvas sits in the surface as in
// a window of that size, so at 720 x 1280 one canvas pixel is one surface pixel. (ARGB8888: SDL
// blends fastest into it.)
class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(SDL_Surface* targetSurface, SDL_Renderer* softwareRenderer)
        : surface(targetSurface),
          renderer(softwareRenderer),
          canvas(std::make_unique<SdlCanvas>(renderer, surface)),
          fit(CanvasFit::ForScreen(ScreenSize())) {}

    ~HeadlessBackend() override {
        canvas.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    bool PollEvents(std::vector<PointerEvent>&) override { return true; }

    Canvas& BeginFrame() override {
        canvas->BeginFrame(fit);
        return *canvas;
    }

    void EndFrame() override {
        canvas->EndFrame();
        SDL_RenderFlush(renderer);
    }

    bool SaveScreenshot(const std::string& pngPath, std::string& error) override {
        SDL_RenderFlush(renderer);
        const SDL_Rect area = CanvasArea(fit, surface->w, surface->h);
        if (area.x == 0 && area.y == 0 && area.w == surface->w && area.h == surface->h) {
            return SaveSurfacePng(surface, pngPath, error);
        }
        SDL_Surface* shot =
            SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, surface->format->format);
        if (shot == nullptr) {
            error = std::string("cannot make the screenshot surface: ") + SDL_GetError();
            return false;
        }
        SDL_Rect from = area;
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        const bool copied = SDL_BlitSurface(surface, &from, shot, nullptr) == 0;
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
        const bool ok =
            copied ? SaveSurfacePng(shot, pngPath, error)
                   : (error = std::string("cannot copy the frame: ") + SDL_GetError(), false);
        SDL_FreeSurface(shot);
        return ok;
    }

    bool SaveWindowScreenshot(const std::string& pngPath, std::string& error) override {
        SDL_RenderFlush(renderer);
        return SaveSurfacePng(surface, pngPath, error);
    }

    bool IsHeadless() const override { return true; }
    Vec2 ScreenSize() const override {
        return {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    }

private:
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<SdlCanvas> canvas;
    CanvasFit fit;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(std::string* error) {
    return CreateHeadlessBackend({static_cast<int>(CanvasWidth), static_cast<int>(CanvasHeight)},
                                 error);
}

std::unique_ptr<Backend> CreateHeadlessBackend(PixelSize size, std::string* error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, std::max(size.width, 1), std::max(size.height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        if (error != nullptr) {
            *error = std::string("cannot make the offscreen surface: ") + SDL_GetError();
        }
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        if (error != nullptr) {
            *error = std::string("cannot make the software renderer: ") + SDL_GetError();
        }
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<HeadlessBackend>(surface, renderer);
}

}  // namespace lp
