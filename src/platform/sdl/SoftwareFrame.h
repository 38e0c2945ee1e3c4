#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/DamageCanvas.h"
#include "platform/sdl/SdlCanvas.h"

namespace lp {

// A picture in memory that the canvas draws straight into: an ARGB8888 surface (SDL blends
// fastest into it) and SDL's software renderer on it. The headless backend draws into one; the
// window draws into one the window's size and copies it to the window.
class SoftwareFrame {
    struct Made {
        explicit Made() = default;
    };

public:
    // Null, with the reason in error, when the surface or its renderer cannot be made.
    static std::unique_ptr<SoftwareFrame> Create(PixelSize size, std::string* error);
    SoftwareFrame(Made, SDL_Surface* surface, SDL_Renderer* renderer);
    ~SoftwareFrame();
    SoftwareFrame(const SoftwareFrame&) = delete;
    SoftwareFrame& operator=(const SoftwareFrame&) = delete;

    SdlCanvas& Canvas() { return *canvas; }
    // Starts a whole frame with the canvas placed by fit.
    lp::Canvas& Begin(const CanvasFit& fit);
    // Starts a frame drawn again only inside damage (canvas units, see
    // Backend::BeginPartialFrame): those pixels are cleared, the rest kept.
    lp::Canvas& BeginPartial(const CanvasFit& fit, std::span<const Rect> damage);
    // Ends the frame begun, so the surface holds it whole.
    void End();
    // Whether the last frame was drawn whole; else the pixels it drew, its damage in whole
    // pixels (none when all of it lay outside the picture).
    bool DrewWhole() const { return whole; }
    std::span<const SDL_Rect> Drawn() const { return drawn; }
    SDL_Surface* Surface() const { return surface; }
    PixelSize Size() const { return {surface->w, surface->h}; }
    // Ends the renderer's waiting work, so the surface holds the whole frame.
    void Flush();
    // Writes the canvas's area of the frame (placed by fit), or the whole frame, as a PNG (false,
    // with the reason in error, when it cannot).
    bool SaveCanvasArea(const CanvasFit& fit, const std::string& pngPath, std::string& error);
    bool SaveWhole(const std::string& pngPath, std::string& error);

private:
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<SdlCanvas> canvas;
    std::optional<DamageCanvas> damageCanvas;
    std::vector<Rect> damage;
    std::vector<SDL_Rect> drawn;
    bool whole = true;

    bool SaveArea(const SDL_Rect& area, const std::string& pngPath, std::string& error);
};

}  // namespace lp
