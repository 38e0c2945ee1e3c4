#include "platform/LabelFit.h"

#include "platform/Label.h"

namespace lp {

void FitLabelWidth(Label& label, float fontSize, float maxWidth) {
    label.SetFontSize(fontSize);
    const float width = label.PreferredSize().x;
    if (width > maxWidth && width > 0.0f) {
        // Text width grows with the font size; one step down is within a pixel or two.
        label.SetFontSize(fontSize * maxWidth / width);
    }
}

}  // namespace lp
