#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "platform/Backend.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/SdlCanvas.h"

namespace lp {

namespace {

// Draws with SDL's software renderer into a 720 x 1280 surface: no video subsystem, no window,
// no display needed. One canvas pixel is one surface pixel. (ARGB8888: SDL blends fastest into
// it.)
class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(SDL_Surface* targetSurface, SDL_Renderer* softwareRenderer)
        : surface(targetSurface),
          renderer(softwareRenderer),
          canvas(std::make_unique<SdlCanvas>(renderer, surface)) {}

    ~HeadlessBackend() override {
        canvas.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    bool PollEvents(std::vector<PointerEvent>&) override { return true; }

    Canvas& BeginFrame() override {
        canvas->BeginFrame(CanvasFit{});
        return *canvas;
    }

    void EndFrame() override {
        canvas->EndFrame();
        SDL_RenderFlush(renderer);
    }

    bool SaveScreenshot(const std::string& pngPath, std::string& error) override {
        SDL_RenderFlush(renderer);
        return SaveSurfacePng(surface, pngPath, error);
    }

    bool IsHeadless() const override { return true; }
    Vec2 ScreenSize() const override { return {CanvasWidth, CanvasHeight}; }

private:
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<SdlCanvas> canvas;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(std::string* error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(CanvasWidth),
                                                          static_cast<int>(CanvasHeight), 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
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
