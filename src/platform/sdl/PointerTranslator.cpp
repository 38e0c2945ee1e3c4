/*
 * Reduces SDL mouse and touch events to one pointer that goes down, moves and comes up in canvas
 * coordinates. Whichever of the left button or a finger presses first owns the pointer until it is
 * released or the window loses focus, and other presses meanwhile are dropped. The mapping passed
 * with each event converts its position, and the last position sent is remembered for a release
 * that has none of its own.
 */
#include "platform/sdl/PointerTranslator.h"

namespace lp {

void PointerTranslator::Translate(const SDL_Event& event, const WindowMapping& mapping,
                                  std::vector<PointerEvent>& out) {
    const size_t before = out.size();
    TranslateOne(event, mapping, out);
    // out may already hold events from earlier calls, so only growth shows that this event
    // produced something.
    if (out.size() > before) {
        lastPosition = out.back().position;
    }
}

void PointerTranslator::TranslateOne(const SDL_Event& event, const WindowMapping& mapping,
                                     std::vector<PointerEvent>& out) {
    const auto mouseAt = [&](int x, int y) {
        return mapping.PointToCanvas({static_cast<float>(x), static_cast<float>(y)});
    };
    const auto fingerAt = [&](float x, float y) { return mapping.TouchToCanvas({x, y}); };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can synthesise mouse events from touches; letting them through would report a
            // finger twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                mouseDown || trackedFinger) {
                return;
            }
            mouseDown = true;
            out.push_back({PointerEvent::Type::Down, mouseAt(event.button.x, event.button.y)});
            return;
        case SDL_MOUSEMOTION:
            // Hovering without an accepted press sends nothing.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) {
                return;
            }
            out.push_back({PointerEvent::Type::Move, mouseAt(event.motion.x, event.motion.y)});
            return;
        case SDL_MOUSEBUTTONUP:
            // A press that was ignored left mouseDown false, so its release is ignored as well.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !mouseDown) {
                return;
            }
            mouseDown = false;
            out.push_back({PointerEvent::Type::Up, mouseAt(event.button.x, event.button.y)});
            return;
        case SDL_FINGERDOWN:
            // Ignored fingers are counted too. If A and B go down and A lifts, the count is 1, so
            // a new finger C makes it 2 and is refused: a new press has to wait until all are up.
            ++fingersDown;
            if (trackedFinger || mouseDown || fingersDown > 1) {
                return;
            }
            trackedFinger = event.tfinger.fingerId;
            trackedTouch = event.tfinger.touchId;
            out.push_back({PointerEvent::Type::Down, fingerAt(event.tfinger.x, event.tfinger.y)});
            return;
        case SDL_FINGERMOTION:
            // Both ids must match, since a finger id is only compared meaningfully within its own
            // touch device.
            if (trackedFinger && *trackedFinger == event.tfinger.fingerId &&
                trackedTouch == event.tfinger.touchId) {
                out.push_back(
                    {PointerEvent::Type::Move, fingerAt(event.tfinger.x, event.tfinger.y)});
            }
            return;
        case SDL_FINGERUP:
            // A lift arriving after a focus loss zeroed the count must not take it below zero,
            // which would let a second finger pass the check above.
            if (fingersDown > 0) {
                --fingersDown;
            }
            if (trackedFinger && *trackedFinger == event.tfinger.fingerId &&
                trackedTouch == event.tfinger.touchId) {
                trackedFinger.reset();
                out.push_back({PointerEvent::Type::Up, fingerAt(event.tfinger.x, event.tfinger.y)});
            }
            return;
        case SDL_WINDOWEVENT:
            // Lifts can be lost while the window is away; start clean when it comes back.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // A window event carries no pointer position, so the press ends where it was last
                // reported. With the state cleared afterwards, a late real release sends no second
                // Up.
                if (IsDown()) {
                    out.push_back({PointerEvent::Type::Up, lastPosition});
                }
                mouseDown = false;
                trackedFinger.reset();
                fingersDown = 0;
            }
            return;
        default:
            return;
    }
}

}  // namespace lp
