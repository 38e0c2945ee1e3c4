#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/PointerEvent.h"
#include "platform/sdl/CanvasFit.h"

namespace lp {

// Turns SDL mouse and touch events into one pointer in canvas units.
//
// - Mouse: the left button presses and releases; motion counts only while it is held. Mouse
//   events that SDL makes up from touches (which == SDL_TOUCH_MOUSEID) are dropped, so a touch is
//   never seen twice.
// - Touch: the first finger down is the pointer; fingers that land while it is down are ignored
//   until all are lifted. When the first finger lifts the pointer is up, even if others remain.
// - Losing the window's focus lifts the pointer.
class PointerTranslator {
public:
    // mapping places the canvas in the window the events come from.
    void Translate(const SDL_Event& event, const WindowMapping& mapping,
                   std::vector<PointerEvent>& out);

    bool IsDown() const { return mouseDown || trackedFinger.has_value(); }

private:
    void TranslateOne(const SDL_Event& event, const WindowMapping& mapping,
                      std::vector<PointerEvent>& out);

    Vec2 lastPosition;
    bool mouseDown = false;
    std::optional<SDL_FingerID> trackedFinger;
    SDL_TouchID trackedTouch = 0;
    int fingersDown = 0;
};

}  // namespace lp
