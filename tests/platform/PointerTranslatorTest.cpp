/*
 * Feeds hand-made SDL mouse, touch and window events through one translator and compares the
 * pointer events it appends with the expected types and canvas positions. The translator remembers
 * which pointer is down, so the order of events within a test matters. Mouse events carry window
 * pixels and touches carry fractions of the window, yet both must end in the same canvas units,
 * with y growing upwards from the bottom.
 */
#include <gtest/gtest.h>

#include "platform/sdl/PointerTranslator.h"

namespace lp {
namespace {

using Type = PointerEvent::Type;

// SDL_Event is a union, so only the member that belongs to the type is filled. For motion the
// button argument is ignored.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// x and y run from 0 to 1 across the window: in the fixture's 1440 x 1280 window, (0.25, 1.0) is
// pixel (360, 1280).
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

class PointerTranslatorTest : public testing::Test {
protected:
    // A wide window: the canvas sits in the middle at scale 1 with 360-pixel bars.
    const Vec2 window{1440, 1280};
    // Built from window, so it must stay declared after it: members are initialised in declaration
    // order.
    const WindowMapping mapping = WindowMapping::For(window, window);
    PointerTranslator translator;
    std::vector<PointerEvent> out;

    // Events of later calls add to out and go on from the translator's present state.
    void Feed(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) {
            translator.Translate(e, mapping, out);
        }
    }
    std::vector<Type> Types() const {
        std::vector<Type> types;
        for (const PointerEvent& e : out) {
            types.push_back(e.type);
        }
        return types;
    }
};

TEST_F(PointerTranslatorTest, MouseDragInCanvasUnits) {
    Feed({Mouse(SDL_MOUSEMOTION, 10, 10),  // hover: nothing
          Mouse(SDL_MOUSEBUTTONDOWN, 360, 1280), Mouse(SDL_MOUSEMOTION, 720, 640),
          Mouse(SDL_MOUSEBUTTONUP, 1080, 0), Mouse(SDL_MOUSEMOTION, 700, 700)});
    ASSERT_EQ(Types(), (std::vector<Type>{Type::Down, Type::Move, Type::Up}));
    // Pixel (360, 1280) is the canvas's bottom left corner: 360 - 360 = 0 and 1280 - 1280 = 0. The
    // release at (1080, 0) is the opposite corner, (720, 1280).
    EXPECT_EQ(out[0].position, (Vec2{0, 0}));
    EXPECT_EQ(out[1].position, (Vec2{360, 640}));
    EXPECT_EQ(out[2].position, (Vec2{720, 1280}));
}

// The right press starts no drag, so the motion after it counts as hovering.
TEST_F(PointerTranslatorTest, OtherButtonsAreIgnored) {
    Feed({Mouse(SDL_MOUSEBUTTONDOWN, 700, 700, 0, SDL_BUTTON_RIGHT),
          Mouse(SDL_MOUSEMOTION, 710, 700),
          Mouse(SDL_MOUSEBUTTONUP, 710, 700, 0, SDL_BUTTON_RIGHT)});
    EXPECT_TRUE(out.empty());
}

TEST_F(PointerTranslatorTest, TouchIsSeenOnceNotAlsoAsItsMadeUpMouse) {
    Feed({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
          Mouse(SDL_MOUSEBUTTONDOWN, 720, 640, SDL_TOUCH_MOUSEID),
          Finger(SDL_FINGERMOTION, 7, 0.25f, 1.0f),
          Mouse(SDL_MOUSEMOTION, 360, 1280, SDL_TOUCH_MOUSEID),
          Finger(SDL_FINGERUP, 7, 0.25f, 1.0f),
          Mouse(SDL_MOUSEBUTTONUP, 360, 1280, SDL_TOUCH_MOUSEID)});
    ASSERT_EQ(Types(), (std::vector<Type>{Type::Down, Type::Move, Type::Up}));
    EXPECT_EQ(out[0].position, (Vec2{360, 640}));  // window centre is canvas centre
    EXPECT_EQ(out[1].position, (Vec2{0, 0}));      // (360, 1280) in the window
}

TEST_F(PointerTranslatorTest, FollowsFirstFingerOnly) {
    Feed({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.6f, 0.6f),
          Finger(SDL_FINGERMOTION, 2, 0.7f, 0.7f), Finger(SDL_FINGERMOTION, 1, 0.5f, 0.25f),
          Finger(SDL_FINGERUP, 1, 0.5f, 0.25f),
          // The second finger is still down: it does not take over, and a third is ignored.
          Finger(SDL_FINGERMOTION, 2, 0.4f, 0.4f), Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f),
          Finger(SDL_FINGERUP, 3, 0.5f, 0.5f), Finger(SDL_FINGERUP, 2, 0.4f, 0.4f),
          // All lifted: the next finger is the pointer again.
          Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f)});
    ASSERT_EQ(Types(), (std::vector<Type>{Type::Down, Type::Move, Type::Up, Type::Down}));
    // Finger 1 moved to (0.5, 0.25), pixel (720, 320): x is 720 - 360 = 360 and y is 1280 - 320 =
    // 960.
    EXPECT_EQ(out[1].position, (Vec2{360, 960}));
}

// The Up comes at the last known position. Both fingers must be forgotten: were finger 2 still
// counted as down, finger 5 would be ignored.
TEST_F(PointerTranslatorTest, LosingFocusLiftsThePointer) {
    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Feed({Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.6f, 0.6f), focusLost,
          Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    ASSERT_EQ(Types(), (std::vector<Type>{Type::Down, Type::Up, Type::Down}));
    EXPECT_EQ(out[1].position, (Vec2{360, 640}));
}

}  // namespace
}  // namespace lp
