#pragma once

namespace lp {

// Smallest and largest side of a window or a headless picture.
inline constexpr int MinWindowSide = 64;
inline constexpr int MaxWindowSide = 8192;

// A picture size in pixels (the window's, or the headless frame's).
struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Where the window sits on the desktop, in the desktop's coordinates (not pixels: on a
// high-density display a window unit may hold several pixels). The size and position are the
// windowed ones, kept while the window is fullscreen, so leaving fullscreen goes back to them.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool hasPosition = false;  // false: centred on the first display
    bool fullscreen = false;
    bool operator==(const WindowPlacement&) const = default;
};

}  // namespace lp
