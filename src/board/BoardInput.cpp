/*
 * Turns the reasons that hold board input off into readable text.
 */
#include "board/BoardInput.h"

namespace lp {

// With no default case, compilers can warn about a reason that lacks a name.
std::string_view BoardInputReasonName(BoardInputReason reason) {
    switch (reason) {
        case BoardInputReason::Entry:
            return "entry";
        case BoardInputReason::Word:
            return "word";
        case BoardInputReason::Relayout:
            return "relayout";
        case BoardInputReason::Booster:
            return "booster";
        case BoardInputReason::Panel:
            return "panel";
        case BoardInputReason::LevelEnd:
            return "levelend";
        case BoardInputReason::Leave:
            return "leave";
    }
    return "";
}

// Names follow the order of BoardInputReasons, not the order of holding: bits 1 and 16 give
// "entry+panel". A reason missing from that array would not be listed.
std::string BoardInput::Describe() const {
    std::string text;
    for (BoardInputReason reason : BoardInputReasons) {
        if (IsHeldBy(reason)) {
            if (!text.empty()) {
                text += '+';
            }
            text += BoardInputReasonName(reason);
        }
    }
    return text;
}

}  // namespace lp
