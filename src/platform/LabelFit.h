#pragma once

namespace lp {

class Label;

// Sets the label's font size to fontSize, or smaller when its text would then be wider than
// maxWidth (a long word on a button in another language), so that it fits on one line.
void FitLabelWidth(Label& label, float fontSize, float maxWidth);

}  // namespace lp
