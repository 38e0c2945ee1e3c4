#pragma once

#include "platform/Component.h"

namespace lp {

class BoardHost;
class GridLetter;
class ImageView;
class Label;
class Node;

// One flying letter of an extra word: leaves its cell, shrinks and flies to the extra-word
// meter. Made from the board's flying-letter template.
class ExtraLetter : public CloneableComponent<ExtraLetter> {
public:
    Label* LetterText = nullptr;
    ImageView* LetterImage = nullptr;
    Node* ExtraEffect = nullptr;  // lit at the extra-word meter when the letter arrives
    BoardHost* host = nullptr;

    // Seconds the effect stays lit at the meter before it is removed.
    static constexpr float EffectSeconds = 1.0f;
    // Seconds the letter lives on after it arrived.
    static constexpr float AfterArrivalSeconds = 3.0f;

    // Starts the flight for the cell at trace index `index` (the letter leaves index x 0.1 s
    // later and arrives index x 0.2 + 0.5 s after the start); returns the time after which the
    // caller may go on, index x 0.1 + 0.56 s.
    float InitExtraLetterInfo(GridLetter& letter, int index);

private:
    void BindParts();
    void LightEffect();
};

}  // namespace lp
