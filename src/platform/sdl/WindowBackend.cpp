#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "platform/Backend.h"
#include "platform/Log.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/PointerTranslator.h"
#include "platform/sdl/SdlCanvas.h"

namespace lp {

namespace {

// A resizable window. Each frame is drawn into a texture the size of the window's pixels and
// then copied to the screen, so a screenshot can read the finished frame at any time.
class WindowBackend final : public Backend {
public:
    WindowBackend(SDL_Window* sdlWindow, SDL_Renderer* sdlRenderer)
        : window(sdlWindow), renderer(sdlRenderer), canvas(std::make_unique<SdlCanvas>(renderer)) {
        fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        RememberWindowed();
    }

    ~WindowBackend() override {
        canvas.reset();
        if (target != nullptr) {
            SDL_DestroyTexture(target);
        }
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool PollEvents(std::vector<PointerEvent>& out) override {
        bool open = true;
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(window, &width, &height);
        // Positions come in points; the frame is laid out in the drawable's pixels.
        const WindowMapping mapping = WindowMapping::For(
            {static_cast<float>(width), static_cast<float>(height)}, ScreenSize());
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            switch (event.type) {
                case SDL_QUIT:
                    open = false;
                    break;
                case SDL_RENDER_DEVICE_RESET:
                    canvas->DropTextures();
                    DropTarget();
                    redrawRequested = true;
                    break;
                case SDL_RENDER_TARGETS_RESET:
                    DropTarget();
                    redrawRequested = true;
                    break;
                case SDL_KEYDOWN:
                    if (event.key.repeat == 0) {
                        TakeKey(event.key.keysym);
                    }
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_MOVED ||
                        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        RememberWindowed();
                    }
                    if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        event.window.event == SDL_WINDOWEVENT_RESTORED ||
                        event.window.event == SDL_WINDOWEVENT_SHOWN) {
                        redrawRequested = true;
                    }
                    translator.Translate(event, mapping, out);
                    break;
                default:
                    translator.Translate(event, mapping, out);
                    break;
            }
        }
        return open;
    }

    Canvas& BeginFrame() override {
        const Vec2 size = ScreenSize();
        EnsureTarget(static_cast<int>(size.x), static_cast<int>(size.y));
        if (target != nullptr) {
            SDL_SetRenderTarget(renderer, target);
        }
        canvas->BeginFrame(CanvasFit::ForScreen(size));
        return *canvas;
    }

    void EndFrame() override {
        canvas->EndFrame();
        if (target != nullptr) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, target, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer);
    }

    bool SaveScreenshot(const std::string& pngPath, std::string& error) override {
        const Vec2 size = ScreenSize();
        return SaveArea(CanvasArea(CanvasFit::ForScreen(size), static_cast<int>(size.x),
                                   static_cast<int>(size.y)),
                        pngPath, error);
    }

    bool SaveWindowScreenshot(const std::string& pngPath, std::string& error) override {
        const Vec2 size = ScreenSize();
        return SaveArea({0, 0, static_cast<int>(size.x), static_cast<int>(size.y)}, pngPath, error);
    }

    bool IsHeadless() const override { return false; }

    void GoFullscreen() {
        if (!fullscreen) {
            ToggleFullscreen();
        }
    }

    void TakeKeys(std::vector<Key>& out) override {
        out.insert(out.end(), keys.begin(), keys.end());
        keys.clear();
    }

    std::optional<WindowPlacement> Placement() const override {
        WindowPlacement placement = windowed;
        placement.fullscreen = fullscreen;
        return placement;
    }

    void WaitForEvents(double seconds) override {
        const double millis = std::clamp(seconds * 1000.0, 0.0, 1000.0);
        if (millis >= 1.0) {
            SDL_WaitEventTimeout(nullptr, static_cast<int>(millis));
        }
    }

    bool TakeRedrawRequest() override { return std::exchange(redrawRequested, false); }

    bool PresentWaitsForVsync() const override {
        SDL_RendererInfo info;
        return SDL_GetRendererInfo(renderer, &info) == 0 &&
               (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }

    double RefreshSeconds() const override {
        SDL_DisplayMode mode;
        if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) {
            return 1.0 / mode.refresh_rate;
        }
        return Backend::RefreshSeconds();
    }

    Vec2 ScreenSize() const override {
        int width = 0;
        int height = 0;
        if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) {
            SDL_GetWindowSize(window, &width, &height);
        }
        return {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
    }

private:
    // Escape and the back key are Back, Return and the keypad's Enter are Enter; F11 switches
    // fullscreen here, as the game need not know.
    void TakeKey(const SDL_Keysym& key) {
        switch (key.sym) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                keys.push_back(Key::Back);
                return;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                keys.push_back(Key::Enter);
                return;
            case SDLK_F11:
                ToggleFullscreen();
                return;
            default:
                return;
        }
    }

    // Fullscreen on the desktop's own resolution; leaving it goes back to the windowed size and
    // place.
    void ToggleFullscreen() {
        if (!fullscreen) {
            RememberWindowed();
            if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
                fullscreen = true;
            } else {
                LogWarning(std::string("window: cannot go fullscreen: ") + SDL_GetError());
            }
        } else if (SDL_SetWindowFullscreen(window, 0) == 0) {
            fullscreen = false;
            SDL_SetWindowSize(window, windowed.width, windowed.height);
            SDL_SetWindowPosition(window, windowed.x, windowed.y);
        }
        redrawRequested = true;
    }

    // Notes the windowed size and place (not while fullscreen, whose size is the display's).
    void RememberWindowed() {
        if (fullscreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
            return;
        }
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.width, &windowed.height);
        windowed.hasPosition = true;
    }

    // Reads the area of the finished frame back and writes it as a PNG.
    bool SaveArea(SDL_Rect area, const std::string& pngPath, std::string& error) {
        SDL_Surface* shot =
            SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32);
        if (shot == nullptr) {
            error = std::string("cannot make the screenshot surface: ") + SDL_GetError();
            return false;
        }
        SDL_Texture* previous = SDL_GetRenderTarget(renderer);
        if (target != nullptr) {
            SDL_SetRenderTarget(renderer, target);
        }
        const bool read = SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32,
                                               shot->pixels, shot->pitch) == 0;
        SDL_SetRenderTarget(renderer, previous);
        bool ok = false;
        if (!read) {
            error = "cannot read the frame for " + pngPath + ": " + SDL_GetError();
        } else {
            ok = SaveSurfacePng(shot, pngPath, error);
        }
        SDL_FreeSurface(shot);
        return ok;
    }

    void DropTarget() {
        if (target != nullptr) {
            SDL_DestroyTexture(target);
            target = nullptr;
        }
        targetWidth = targetHeight = 0;
    }

    void EnsureTarget(int width, int height) {
        if (targetFailed || (target != nullptr && width == targetWidth && height == targetHeight)) {
            return;
        }
        DropTarget();
        target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                   width, height);
        if (target == nullptr) {
            // Still draws, straight to the screen; screenshots may then miss the frame.
            LogWarning(std::string("window: no render target, drawing directly: ") +
                       SDL_GetError());
            targetFailed = true;
            return;
        }
        targetWidth = width;
        targetHeight = height;
    }

    SDL_Window* window;
    SDL_Renderer* renderer;
    std::unique_ptr<SdlCanvas> canvas;
    PointerTranslator translator;
    SDL_Texture* target = nullptr;
    int targetWidth = 0;
    int targetHeight = 0;
    bool targetFailed = false;
    bool redrawRequested = true;
    std::vector<Key> keys;
    WindowPlacement windowed;
    bool fullscreen = false;
};

void Fail(std::string* error, const std::string& what) {
    const std::string message = what + ": " + SDL_GetError();
    LogError("window: " + message);
    if (error != nullptr) {
        *error = message;
    }
}

// Whether a window at this place would show its top edge (where it is dragged from) on some
// display, so that a remembered place on a display since unplugged is not used.
bool ShowsOnADisplay(int x, int y, int width) {
    const SDL_Rect top{x, y, width, 32};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect usable;
        SDL_Rect shown;
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0 &&
            SDL_IntersectRect(&top, &usable, &shown) == SDL_TRUE && shown.w >= 64 &&
            shown.h >= 16) {
            return true;
        }
    }
    return false;
}

// The icon the desktop shows for the window; a file that cannot be read leaves the default.
void SetIcon(SDL_Window* window, const std::string& file) {
    if (file.empty()) {
        return;
    }
    SDL_Surface* icon = IMG_Load(file.c_str());
    if (icon == nullptr) {
        LogWarning("window: cannot load the icon " + file + ": " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

std::unique_ptr<Backend> CreateWindowBackend(std::string_view title, std::string* error) {
    return CreateWindowBackend(title, WindowStart{}, error);
}

std::unique_ptr<Backend> CreateWindowBackend(std::string_view title, const WindowStart& start,
                                             std::string* error) {
    // No made-up touches from the mouse (touches do arrive as made-up mouse events too; the
    // translator drops those).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Real pixels on high-density displays where the system would otherwise scale the window.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail(error, "cannot start video");
        return nullptr;
    }
    // A first start opens at a phone-like shape that fits on the display; later starts where the
    // window was left, shrunk to the display when it has become smaller.
    SDL_Rect usable{0, 0, 0, 0};
    const bool knowsDisplay = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    int height = knowsDisplay ? std::clamp(usable.h * 9 / 10, 320, 1280) : 960;
    int width = height * 9 / 16;
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    bool fullscreen = false;
    if (start.remembered) {
        const WindowPlacement& last = *start.remembered;
        width = std::max(last.width, MinWindowSide);
        height = std::max(last.height, MinWindowSide);
        if (knowsDisplay) {
            width = std::min(width, std::max(usable.w, MinWindowSide));
            height = std::min(height, std::max(usable.h, MinWindowSide));
        }
        if (last.hasPosition && ShowsOnADisplay(last.x, last.y, width)) {
            x = last.x;
            y = last.y;
        }
        fullscreen = last.fullscreen;
    }
    if (start.size) {
        width = start.size->width;
        height = start.size->height;
        x = y = SDL_WINDOWPOS_CENTERED;
        fullscreen = false;
    }
    const std::string titleText(title);
    SDL_Window* window = SDL_CreateWindow(titleText.c_str(), x, y, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        Fail(error, "cannot open the window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, MinWindowSide, MinWindowSide);
    SetIcon(window, start.iconFile);
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        Fail(error, "cannot make a renderer");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto backend = std::make_unique<WindowBackend>(window, renderer);
    // Fullscreen after the window has its windowed size and place, which leaving it restores.
    if (fullscreen) {
        backend->GoFullscreen();
    }
    return backend;
}

}  // namespace lp
