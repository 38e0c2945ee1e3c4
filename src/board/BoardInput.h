#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lp {

// Why board input is off. Each reason is held by whatever must not be interrupted and released
// when it ends; input is on only while no reason holds it, so nothing that ends can switch it on
// under something else that is still running.
enum class BoardInputReason : uint8_t {
    Entry,     // the level entry: the board's letters flying in, the entry's tutorial and notices
    Word,      // a released trace being answered: the found word's pulse, flying letters, wobble
    Relayout,  // the cells moving to a new layout
    Booster,   // a booster at work (Refresh, Magic, Brush)
    Panel,     // a panel over the board (top bar panels, free coins, themes, rating, daily gift)
    LevelEnd,  // the level end's view
    Leave,     // the screen on its way out
};

inline constexpr std::array<BoardInputReason, 7> BoardInputReasons = {
    BoardInputReason::Entry,   BoardInputReason::Word,  BoardInputReason::Relayout,
    BoardInputReason::Booster, BoardInputReason::Panel, BoardInputReason::LevelEnd,
    BoardInputReason::Leave,
};

std::string_view BoardInputReasonName(BoardInputReason reason);

// The board's input switch, the single owner of `isCanLink`: a set of held reasons. It reads as
// the flag (true: the board takes touches) but cannot be assigned; code holds and releases its
// own reason. A board starts held by its entry.
class BoardInput {
public:
    BoardInput() { Hold(BoardInputReason::Entry); }
    BoardInput(const BoardInput&) = delete;
    BoardInput& operator=(const BoardInput&) = delete;
    BoardInput& operator=(bool) = delete;

    void Hold(BoardInputReason reason) { held |= Bit(reason); }
    void Release(BoardInputReason reason) { held &= static_cast<uint8_t>(~Bit(reason)); }
    bool IsHeldBy(BoardInputReason reason) const { return (held & Bit(reason)) != 0; }

    bool IsOn() const { return held == 0; }
    operator bool() const { return IsOn(); }
    // The held reasons' names, "entry+panel" ("" when on), for logs and test messages.
    std::string Describe() const;

private:
    static uint8_t Bit(BoardInputReason reason) {
        return static_cast<uint8_t>(1u << static_cast<unsigned>(reason));
    }
    uint8_t held = 0;
};

}  // namespace lp
