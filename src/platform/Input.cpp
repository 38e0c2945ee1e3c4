#include "platform/Input.h"

#include "platform/Log.h"

namespace lp {

namespace {

// Far more than a frame ever brings; past it the oldest events are dropped.
constexpr size_t MaxQueued = 256;

}  // namespace

void Input::BeginFrame(std::span<const PointerEvent> events) {
    queued.insert(queued.end(), events.begin(), events.end());
    if (queued.size() > MaxQueued) {
        LogWarning("Pointer events pile up; dropping the oldest");
        queued.erase(queued.begin(), queued.end() - static_cast<std::ptrdiff_t>(MaxQueued / 2));
    }
    wentDown = false;
    wentUp = false;
    size_t used = 0;
    for (; used < queued.size(); ++used) {
        const PointerEvent& event = queued[used];
        if (event.type == PointerEvent::Type::Down) {
            if (wentUp) {
                break;  // a new press after this frame's release: next frame
            }
            if (!held) {
                held = true;
                wentDown = true;
            }
        } else if (event.type == PointerEvent::Type::Up) {
            if (wentDown) {
                break;  // the release of this frame's press: next frame
            }
            if (held) {
                held = false;
                wentUp = true;
            }
        }
        position = event.position;
    }
    queued.erase(queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(used));
}

}  // namespace lp
