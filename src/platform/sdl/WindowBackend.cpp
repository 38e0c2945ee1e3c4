#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Backend.h"
#include "platform/Log.h"
#include "platform/sdl/PixelBlend.h"
#include "platform/sdl/PointerTranslator.h"
#include "platform/sdl/SoftwareFrame.h"

namespace lp {

namespace {

// A resizable window. Each frame is drawn by the canvas into a picture in memory the size of the
// window's pixels (the same drawing as headless, so the tests' pictures are the players'), then
// copied to the window's own surface and shown. The picture is kept, so a screenshot reads the
// finished frame at any time.
class WindowBackend final : public Backend {
public:
    explicit WindowBackend(SDL_Window* sdlWindow) : window(sdlWindow) {
        fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        RememberWindowed();
    }

    ~WindowBackend() override {
        frame.reset();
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

    Canvas& BeginFrame() override { return Frame().Begin(CanvasFit::ForScreen(ScreenSize())); }

    bool DrawsPartialFrames() const override { return true; }

    Canvas& BeginPartialFrame(std::span<const Rect> damage) override {
        SoftwareFrame& picture = Frame();
        // A new picture has nothing to keep.
        if (!pictureShown) {
            return picture.Begin(CanvasFit::ForScreen(ScreenSize()));
        }
        return picture.BeginPartial(CanvasFit::ForScreen(ScreenSize()), damage);
    }

    void EndFrame() override {
        frame->End();
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        if (shown == nullptr) {
            LogWarningOnce("window: cannot reach the window's surface: ");
            pictureShown = false;
            return;
        }
        // Only what the frame drew goes to the window, and only that is sent to the display
        // (nothing when all it would draw again lay outside the window).
        SDL_Surface* picture = frame->Surface();
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        const std::span<const SDL_Rect> drawn = frame->Drawn();
        int failed = 0;
        // The same bytes where the window's format is the picture's but for alpha (X11's).
        const auto copy = [&](SDL_Rect rect) {
            if (!CopyArgbRect(*picture, *shown, rect)) {
                SDL_Rect to = rect;
                SDL_BlitSurface(picture, &rect, shown, &to);
            }
        };
        if (frame->DrewWhole()) {
            copy({0, 0, picture->w, picture->h});
            failed = SDL_UpdateWindowSurface(window);
        } else if (!drawn.empty()) {
            for (const SDL_Rect& rect : drawn) {
                copy(rect);
            }
            failed =
                SDL_UpdateWindowSurfaceRects(window, drawn.data(), static_cast<int>(drawn.size()));
        }
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
        if (failed != 0) {
            LogWarningOnce("window: cannot show the frame: ");
        }
        pictureShown = failed == 0;
    }

    bool SaveScreenshot(const std::string& pngPath, std::string& error) override {
        return HasFrame(pngPath, error) &&
               frame->SaveCanvasArea(CanvasFit::ForScreen(ScreenSize()), pngPath, error);
    }

    bool SaveWindowScreenshot(const std::string& pngPath, std::string& error) override {
        return HasFrame(pngPath, error) && frame->SaveWhole(pngPath, error);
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

    // The copy to the window does not wait for the display: frames are paced by sleeping.
    bool PresentWaitsForVsync() const override { return false; }

    double RefreshSeconds() const override {
        SDL_DisplayMode mode;
        if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) {
            return 1.0 / mode.refresh_rate;
        }
        return Backend::RefreshSeconds();
    }

    Vec2 ScreenSize() const override {
        const PixelSize size = frame != nullptr ? frame->Size() : PixelsOfWindow();
        return {static_cast<float>(size.width), static_cast<float>(size.height)};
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

    // The picture the window's size, made anew when the size changed (its copies are then made
    // again at the new density).
    SoftwareFrame& Frame() {
        const PixelSize size = PixelsOfWindow();
        if (frame == nullptr || frame->Size() != size) {
            frame.reset();
            pictureShown = false;
            std::string error;
            frame = SoftwareFrame::Create(size, &error);
            if (frame == nullptr) {
                LogError("window: " + error);
                frame = SoftwareFrame::Create({1, 1}, &error);
            }
        }
        return *frame;
    }

    bool HasFrame(const std::string& pngPath, std::string& error) const {
        if (frame == nullptr) {
            error = "no frame drawn yet for " + pngPath;
            return false;
        }
        return true;
    }

    // The window's drawable size in pixels (its size in points on a high-density display
    // times the density).
    PixelSize PixelsOfWindow() const {
        int width = 0;
        int height = 0;
        SDL_GetWindowSizeInPixels(window, &width, &height);
        return {std::max(width, 1), std::max(height, 1)};
    }

    // Logs a failure to show a frame once per run, not every frame.
    void LogWarningOnce(const std::string& what) {
        if (!warnedOfShowing) {
            warnedOfShowing = true;
            LogWarning(what + SDL_GetError());
        }
    }

    SDL_Window* window;
    std::unique_ptr<SoftwareFrame> frame;
    PointerTranslator translator;
    bool redrawRequested = true;
    bool warnedOfShowing = false;
    bool pictureShown = false;  // the window shows the picture's last frame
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
    // The window's own surface, made now so that a window that cannot show a picture fails here.
    // On X11 it is shared memory the server copies from; without the hint SDL would put a GL
    // renderer between (loading the GL driver, a texture upload and a draw for every frame).
    if (std::string_view(SDL_GetCurrentVideoDriver()) == "x11") {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_GetWindowSurface(window) == nullptr) {
        Fail(error, "cannot draw into the window");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto backend = std::make_unique<WindowBackend>(window);
    // Fullscreen after the window has its windowed size and place, which leaving it restores.
    if (fullscreen) {
        backend->GoFullscreen();
    }
    return backend;
}

}  // namespace lp
