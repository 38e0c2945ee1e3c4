#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "platform/KeyPress.h"
#include "platform/PointerEvent.h"
#include "platform/WindowPlacement.h"

namespace lp {

// Where frames go: a window on the screen or an offscreen 720 x 1280 picture. Both draw with the
// same code, so a headless frame has the same pixels as the canvas area of a window frame.
class Backend {
public:
    virtual ~Backend() = default;

    // Appends the pointer changes since the last call, in canvas units. Returns false once the
    // user has closed the window. Headless: nothing to read, always true.
    virtual bool PollEvents(std::vector<PointerEvent>& out) = 0;
    // Starts a frame; the canvas is valid until EndFrame.
    virtual Canvas& BeginFrame() = 0;
    // Whether BeginPartialFrame can draw a frame again only inside some rectangles.
    virtual bool DrawsPartialFrames() const { return false; }
    // Starts a frame that draws again only inside damage (canvas units, no two sharing an output
    // pixel), keeping the last frame's pixels elsewhere: the caller draws the whole tree into
    // the canvas given, which draws only what falls inside. Without DrawsPartialFrames, a
    // whole frame.
    virtual Canvas& BeginPartialFrame(std::span<const Rect> damage) {
        (void)damage;
        return BeginFrame();
    }
    // Finishes the frame (shows it in the window; headless keeps it for screenshots).
    virtual void EndFrame() = 0;
    // Writes the last finished frame as a PNG (headless: exactly 720 x 1280 pixels; window: the
    // canvas area at the window's resolution). On failure fills error and returns false.
    virtual bool SaveScreenshot(const std::string& pngPath, std::string& error) = 0;
    // Writes the whole last frame, the margins around the canvas included, at the output's
    // pixel size. Backends without margins write what SaveScreenshot writes.
    virtual bool SaveWindowScreenshot(const std::string& pngPath, std::string& error) {
        return SaveScreenshot(pngPath, error);
    }
    virtual bool IsHeadless() const = 0;
    // Sleeps until an event arrives or `seconds` pass, leaving the event to PollEvents.
    // Headless: returns at once.
    virtual void WaitForEvents(double seconds) { (void)seconds; }
    // True once after the window lost its picture (uncovered, resized, restored): the next frame
    // must be drawn even if nothing in it changed.
    virtual bool TakeRedrawRequest() { return false; }
    // Whether presenting a frame waits for the display's refresh (then the loop need not sleep).
    virtual bool PresentWaitsForVsync() const { return false; }
    // The display's refresh period in seconds (1/60 when it is not known).
    virtual double RefreshSeconds() const { return 1.0 / 60.0; }
    // Size of the drawing surface in screen pixels (headless: 720 x 1280).
    virtual Vec2 ScreenSize() const = 0;
    // Appends the keys pressed since the last call (read by PollEvents). Headless: none.
    virtual void TakeKeys(std::vector<Key>& out) { (void)out; }
    // The window's windowed size and place and whether it is fullscreen; empty headless.
    virtual std::optional<WindowPlacement> Placement() const { return std::nullopt; }
};

// How the window opens: where it was last (shrunk to the display when needed, centred when
// its place is on no display), unless a size is asked for.
struct WindowStart {
    std::optional<WindowPlacement> remembered;
    std::optional<PixelSize> size;
    std::string iconFile;  // an image file for the window's icon; none when empty
};

// A resizable window showing the canvas scaled without stretching, bars outside it. Returns null
// (with a reason in error when given) when no window can be opened.
// F11 switches it between fullscreen and windowed.
std::unique_ptr<Backend> CreateWindowBackend(std::string_view title, std::string* error = nullptr);
std::unique_ptr<Backend> CreateWindowBackend(std::string_view title, const WindowStart& start,
                                             std::string* error = nullptr);

// An offscreen software renderer; needs no display. Returns null (with a reason) on failure.
// The picture is 720 x 1280, or `size`, with the canvas placed in it as in a window that size.
std::unique_ptr<Backend> CreateHeadlessBackend(std::string* error = nullptr);
std::unique_ptr<Backend> CreateHeadlessBackend(PixelSize size, std::string* error = nullptr);

}  // namespace lp
