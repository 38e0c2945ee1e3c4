/*
 * Maps each kind of goods to its fixed text through a switch, with an empty text for values
 * outside the enum.
 */
#include "data/DropKind.h"

namespace lp {

std::string_view DropKindName(DropKind kind) {
    switch (kind) {
        case DropKind::Refresh:
            return "Refresh";
        case DropKind::Magic:
            return "Magic";
        case DropKind::Brush:
            return "Brush";
        case DropKind::Coin:
            return "Coin";
    }
    return "";
}

}  // namespace lp
