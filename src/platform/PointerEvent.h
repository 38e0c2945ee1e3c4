#pragma once

#include "platform/Geometry.h"

namespace lp {

// One pointer change in canvas units (720 x 1280, origin bottom left, y up).
struct PointerEvent {
    enum class Type { Down, Move, Up } type;
    Vec2 position;
};

}  // namespace lp
