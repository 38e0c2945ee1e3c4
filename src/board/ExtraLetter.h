#pragma once

#include "platform/Component.h"

namespace lp {

class BoardHost;
class GridLetter;
class ImageView;
class Label;

// One flying letter of an extra word: leaves its cell, shrinks and flies to the extra-word
// meter. Made from the board's flying-letter template.
class ExtraLetter : public CloneableComponent<ExtraLetter> {
public:
    Label* LetterText = nullptr;
    ImageView* LetterImage = nullptr;
    BoardHost* host = nullptr;

    // Starts the flight for the cell at trace index `index`; returns the time after which the
    // caller may go on.
    float InitExtraLetterInfo(GridLetter& letter, int index);

private:
    void BindParts();
};

}  // namespace lp
