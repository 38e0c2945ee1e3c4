#pragma once

#include <vector>

#include "platform/Node.h"
#include "screens/PanelManager.h"

namespace lp {

class ImageView;
class Label;
class Slider;

// The bonus-word panel of the level screen: every bonus word found in the current level, four
// 133-unit slots to a row, and the meter's progress toward its next reward. Made once per level
// screen from the "ExtraWords/ExtraWordPanel" template under the screen's panel parent (Open),
// hidden on close and refilled from the state store each time it opens.
class ExtraWordPanel : public PanelManager {
public:
    static ExtraWordPanel* instance;
    static constexpr const char* TemplateName = "ExtraWords/ExtraWordPanel";
    static constexpr const char* EntryTemplateName = "ExtraWords/ExtraWordEntry";
    static constexpr int SlotsPerRow = 4;
    static constexpr float SlotWidth = 133.0f;

    // The slots for words whose labels are that wide: each entry is the index of the word it
    // shows, or -1 for a blank slot. A word needing span >= 2 slots starts a new row when the
    // current row holds something and has fewer than span free slots (the rest of the row is
    // left blank), and is followed by span - 1 blanks.
    static std::vector<int> LayoutSlots(const std::vector<float>& labelWidths);

    // The panel of this screen: made under panelParent from the template on first use, then the
    // same one. Throws LayoutError when the template or one of its elements is missing.
    static ExtraWordPanel& Open(Node& panelParent);

    // Layout elements (bound in Awake).
    Node* ExtraWordParent = nullptr;
    Label* ExtraTitle = nullptr;
    Label* ExtraTipsText = nullptr;
    ImageView* TitleImage = nullptr;
    ImageView* SliderFill = nullptr;
    Slider* ValueSlider = nullptr;
    Label* ValueText = nullptr;  // "count/full" on the slider

    ~ExtraWordPanel() override;
    void Awake() override;
    void OnDestroy() override;

    // Fills the panel from the state store and opens it.
    void InitExtraWordPanel();
    // Board input back on; the panel hides and is kept for the next opening.
    void OnCloseButtonClick();

private:
    void BindElements();
    bool bound = false;
};

}  // namespace lp
