#pragma once

#include <span>
#include <vector>

#include "platform/Geometry.h"
#include "platform/PointerEvent.h"

namespace lp {

// Per-frame pointer state that game code polls, fed once per frame with the backend's events.
// Each press and each release is seen in a frame of its own: when a frame's events hold a press
// and its release (a quick tap), the release and everything after it wait for the next frame.
class Input {
public:
    void BeginFrame(std::span<const PointerEvent> events);

    bool PointerDown() const { return wentDown; }      // pressed in this frame
    bool PointerHeld() const { return held; }          // pressed now (the press frame included)
    bool PointerUp() const { return wentUp; }          // released in this frame
    Vec2 PointerPosition() const { return position; }  // canvas units, last known

private:
    std::vector<PointerEvent> queued;
    Vec2 position;
    bool wentDown = false;
    bool wentUp = false;
    bool held = false;
};

}  // namespace lp
