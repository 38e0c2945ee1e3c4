/*
 * Builds the bonus-word panel from a layout template and refills it on each opening.
 * InitExtraWordPanel clears the old entries, makes one per word, measures the labels, lets
 * LayoutSlots decide the order and the blanks, then sets the meter, the texts and the theme colour
 * before showing the panel. Elements must be bound before any of this, so each way in calls
 * BindElements, which does its work once.
 */
#include "play/ExtraWordPanel.h"

#include <cmath>
#include <string>

#include "data/DataManager.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/Slider.h"
#include "play/RewardSupport.h"
#include "screens/AudioManager.h"
#include "screens/ColorManager.h"
#include "screens/SceneServices.h"

namespace lp {

ExtraWordPanel* ExtraWordPanel::instance = nullptr;

std::vector<int> ExtraWordPanel::LayoutSlots(const std::vector<float>& labelWidths) {
    std::vector<int> slots;
    for (size_t word = 0; word < labelWidths.size(); ++word) {
        // Rounded up to whole slots: a 300-unit label needs ceil(300 / 133) = 3. A label of zero
        // width has span 0 but still takes the one slot pushed below.
        const int span = static_cast<int>(std::ceil(labelWidths[word] / SlotWidth));
        if (span >= 2) {
            const int column = static_cast<int>(slots.size()) % SlotsPerRow;
            const int free = SlotsPerRow - column;
            // At column 0 no padding is added, since a fresh row gives the word no more room.
            // Example: widths 100, 100, 300 put the third word at column 2 with 2 slots free,
            // fewer than its 3, so the result is 0, 1, -1, -1, 2, -1, -1.
            if (column != 0 && free < span) {
                slots.insert(slots.end(), static_cast<size_t>(free), -1);
            }
        }
        slots.push_back(static_cast<int>(word));
        if (span >= 2) {
            slots.insert(slots.end(), static_cast<size_t>(span - 1), -1);
        }
    }
    return slots;
}

ExtraWordPanel& ExtraWordPanel::Open(Node& panelParent) {
    // The live panel is reused only if it hangs in the same node tree as panelParent; one left
    // from another tree is passed over and a new one is made.
    if (instance != nullptr && &instance->GetNode().Root() == &panelParent.Root()) {
        return *instance;
    }
    Node& view = LayoutLibrary::Instance().InstantiateTemplate(TemplateName, panelParent);
    view.SetActive(false);
    ExtraWordPanel& panel = view.AddComponent<ExtraWordPanel>();
    // Bound here explicitly, so the element pointers are set before the caller gets the panel,
    // whether or not Awake has run on the inactive view.
    panel.BindElements();
    return panel;
}

ExtraWordPanel::~ExtraWordPanel() {
    if (instance == this) {
        instance = nullptr;
    }
}

void ExtraWordPanel::Awake() {
    instance = this;
    BindElements();
}

void ExtraWordPanel::OnDestroy() {
    // A newer panel may have taken over instance in its own Awake, and its entry must survive the
    // end of this one.
    if (instance == this) {
        instance = nullptr;
    }
}

void ExtraWordPanel::BindElements() {
    if (bound) {
        return;
    }
    Node& root = GetNode();
    BindPanel();
    ExtraWordParent = &Bind(root, "ExtraWordParent");
    ExtraTitle = &Bind<Label>(root, "ExtraTitle");
    ExtraTipsText = &Bind<Label>(root, "ExtraTipsText");
    TitleImage = &Bind<ImageView>(root, "TitleImage");
    ValueSlider = &Bind<Slider>(root, "ValueSlider");
    SliderFill = &Bind<ImageView>(root, "ValueSlider/SliderFill");
    ValueText = &Bind<Label>(root, "ValueSlider/ValueText");
    Button& close = Bind<Button>(root, "ExtraCloseButton");
    close.RemoveAllListeners();
    close.AddListener([this] { OnCloseButtonClick(); });
    bound = true;
}

void ExtraWordPanel::InitExtraWordPanel() {
    BindElements();
    // Counting down keeps the indexes still to be visited valid when a child leaves the list.
    for (size_t i = ExtraWordParent->ChildCount(); i-- > 0;) {
        ExtraWordParent->Child(i).Destroy();
    }
    DataManager* data = DataManager::instance;
    const std::vector<std::string> words =
        data != nullptr ? data->GetExtraWordList() : std::vector<std::string>{};

    // Each word's entry is made first, so that its label can be measured in its own font.
    const Layout& layout = LayoutLibrary::Instance().Get("ExtraWords");
    const Node& entryTemplate = layout.Template("ExtraWordEntry");
    std::vector<Node*> entries;
    std::vector<float> widths;
    for (const std::string& word : words) {
        Node& entry = Node::Instantiate(entryTemplate, *ExtraWordParent);
        Label* label = entry.ChildCount() > 0 ? entry.Child(0).GetComponent<Label>() : nullptr;
        if (label != nullptr) {
            label->SetText(word);
        }
        entries.push_back(&entry);
        // Pushed even when the entry has no label, so widths and entries keep the same index per
        // word; LayoutSlots relies on that to name words by index.
        widths.push_back(label != nullptr ? label->PreferredSize().x : 0.0f);
    }
    // Then the entries are put in slot order, blanks between them.
    std::vector<Node*> ordered;
    for (const int slot : LayoutSlots(widths)) {
        if (slot >= 0) {
            ordered.push_back(entries[static_cast<size_t>(slot)]);
            continue;
        }
        // A blank is a full entry with its label switched off, so it takes up the same room in the
        // row as a word.
        Node& blank = Node::Instantiate(entryTemplate, *ExtraWordParent);
        blank.SetName("Blank");
        if (blank.ChildCount() > 0) {
            blank.Child(0).SetActive(false);
        }
        ordered.push_back(&blank);
    }
    for (size_t i = 0; i < ordered.size(); ++i) {
        ordered[i]->SetSiblingIndex(static_cast<int>(i));
    }
    // A word over several slots is centred on them.
    for (size_t word = 0; word < entries.size(); ++word) {
        // Must be the same formula as in LayoutSlots, or the label would be centred over a
        // different number of slots than were reserved. A span of 3 shifts it by 2 * 133 / 2 = 133
        // units, onto the middle slot.
        const int span = static_cast<int>(std::ceil(widths[word] / SlotWidth));
        if (span >= 2 && entries[word]->ChildCount() > 0) {
            entries[word]->Child(0).localPosition.x = static_cast<float>(span - 1) * SlotWidth / 2;
        }
    }

    const int32_t full = data != nullptr ? data->ExtraFullCount : 1;
    const int32_t count = data != nullptr ? data->GetExtraCount() : 0;
    // The upper end is at least 1, so the range never collapses to nothing when full is 0 or less;
    // the text below still shows full as it is.
    ValueSlider->SetRange(0.0f, static_cast<float>(std::max(full, 1)));
    ValueSlider->SetValueWithoutNotify(static_cast<float>(count));
    ValueText->SetText(std::to_string(count) + "/" + std::to_string(full));

    ExtraTitle->SetText(
        reward::LanguageText(SceneServices::Of(GetNode()), &AllTextData::Extra_biaoti));
    ExtraTipsText->SetText(
        reward::LanguageText(SceneServices::Of(GetNode()), &AllTextData::Extra_TipText));
    const Color system = ColorManager::Current().GetCurrentSystemColor();
    for (ImageView* image : {TitleImage, SliderFill}) {
        // The theme colour replaces the RGB, while the image keeps its own transparency.
        const float alpha = image->color.a;
        image->color = system;
        image->color.a = alpha;
    }
    ShowPanelEvent();
}

void ExtraWordPanel::OnCloseButtonClick() {
    reward::ReleaseBoardInput(BoardInputReason::Panel);
    AudioManager::Get().PlayAudioEffect(AudioEffect::DialogOut);
    HidePanel();
}

}  // namespace lp
