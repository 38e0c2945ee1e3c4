/*
 * Pairs an ARGB surface with a software renderer and a canvas that draw into it, and saves the
 * result as PNG. A frame runs from Begin or BeginPartial, through drawing on the canvas that call
 * returns, to End. Both starts reset the record of what was drawn, which stays readable after End.
 * Pixels are touched directly only after a Flush, because the renderer queues its work.
 */
#include "platform/sdl/SoftwareFrame.h"

#include <algorithm>

#include "platform/sdl/PixelBlend.h"
#include "platform/sdl/PngFile.h"

namespace lp {

// Sides below 1 are raised to 1, so a 0 x 0 size gives a 1 x 1 surface. The new object takes over
// both handles; until then a failure has to free the surface here.
std::unique_ptr<SoftwareFrame> SoftwareFrame::Create(PixelSize size, std::string* error) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, std::max(size.width, 1), std::max(size.height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        if (error != nullptr) {
            *error = std::string("cannot make the frame's surface: ") + SDL_GetError();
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
    return std::make_unique<SoftwareFrame>(Made{}, surface, renderer);
}

SoftwareFrame::SoftwareFrame(Made, SDL_Surface* targetSurface, SDL_Renderer* softwareRenderer)
    : surface(targetSurface),
      renderer(softwareRenderer),
      canvas(std::make_unique<SdlCanvas>(renderer, surface)) {}

SoftwareFrame::~SoftwareFrame() {
    // The canvas goes first because its textures belong to the renderer, which in turn draws into
    // the surface.
    canvas.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void SoftwareFrame::Flush() {
    SDL_RenderFlush(renderer);
}

lp::Canvas& SoftwareFrame::Begin(const CanvasFit& fit) {
    whole = true;
    drawn.clear();
    canvas->BeginFrame(fit);
    return *canvas;
}

lp::Canvas& SoftwareFrame::BeginPartial(const CanvasFit& fit, std::span<const Rect> rects) {
    damage.assign(rects.begin(), rects.end());
    whole = false;
    drawn.clear();
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    for (const Rect& rect : damage) {
        SDL_Rect pixels = ScreenPixels(fit, rect);
        // Clipped to the surface: on a 100 x 50 one, {90, 40, 20, 20} becomes {90, 40, 10, 10}.
        // Rectangles wholly outside are dropped.
        if (SDL_IntersectRect(&pixels, &whole, &pixels) == SDL_TRUE) {
            drawn.push_back(pixels);
        }
    }
    // What a whole frame starts from (its clear) where it is drawn again.
    Flush();
    // Draws still queued would otherwise land on top of this direct fill.
    const uint32_t black = SDL_MapRGBA(surface->format, 0, 0, 0, 255);
    for (const SDL_Rect& pixels : drawn) {
        FillArgb(*surface, pixels, black);
    }
    canvas->BeginFrame(fit, true, drawn);
    // Anti-aliased edges reach half a pixel past a shape, filtering a pixel past a picture.
    damageCanvas.emplace(*canvas, damage, 2.0f / std::max(fit.scale, 1e-3f));
    return *damageCanvas;
}

void SoftwareFrame::End() {
    canvas->EndFrame();
    Flush();
    // The canvas BeginPartial returned dies here, so callers must not keep it past End.
    damageCanvas.reset();
}

bool SoftwareFrame::SaveCanvasArea(const CanvasFit& fit, const std::string& pngPath,
                                   std::string& error) {
    return SaveArea(CanvasArea(fit, surface->w, surface->h), pngPath, error);
}

bool SoftwareFrame::SaveWhole(const std::string& pngPath, std::string& error) {
    return SaveArea({0, 0, surface->w, surface->h}, pngPath, error);
}

bool SoftwareFrame::SaveArea(const SDL_Rect& area, const std::string& pngPath, std::string& error) {
    Flush();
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
    // Blending off copies alpha unchanged instead of mixing the frame into the empty shot.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    const bool copied = SDL_BlitSurface(surface, &from, shot, nullptr) == 0;
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    const bool ok = copied
                        ? SaveSurfacePng(shot, pngPath, error)
                        : (error = std::string("cannot copy the frame: ") + SDL_GetError(), false);
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace lp
