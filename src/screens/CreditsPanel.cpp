/*
 * Cuts a credits text into pages that fit the panel's text box and shows one page at a time.
 * Attach finds or builds the panel and binds its elements. ShowCreditsPanel then splits the text
 * into paragraphs, measures them in the real label and stores the resulting pages. The page
 * buttons move an index through that list and redraw, and closing hides the panel before the
 * caller's callback runs.
 */
#include "screens/CreditsPanel.h"

#include <algorithm>

#include "data/AccessSettings.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "screens/AudioManager.h"

namespace lp {

namespace {

constexpr const char* ViewName = "CreditsView";

// Earlier listeners are dropped first, so one press runs one action.
void OnClick(Node& root, std::string_view path, std::function<void()> action) {
    Button& button = Bind<Button>(root, path);
    button.RemoveAllListeners();
    button.AddListener(std::move(action));
}

// The colour of a paragraph's first line (the language); darker in the high-contrast look.
const char* HeadingColor() {
    return AccessSettings::HighContrast() ? "#534A9C" : "#6A5FC8";
}

// Paragraphs of the credits text: the pieces between blank lines, without trailing blanks.
std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> paragraphs;
    std::string current;
    size_t start = 0;
    // The "<=" lets the piece after the last line break through, even when it is empty; the step
    // to end + 1 then passes the size and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            if (!current.empty()) {
                paragraphs.push_back(current);
                current.clear();
            }
        } else {
            // The page's own indent is for terminals; on the panel a paragraph's first line (the
            // language) stands out in colour instead.
            const std::string trimmed = line.substr(line.find_first_not_of(" \t"));
            if (current.empty()) {
                current = trimmed;
            } else {
                // No line break in `current` means it still holds just the heading, so the colour
                // tag is added once, when the second line arrives. A paragraph of a single line
                // stays uncoloured.
                if (current.find('\n') == std::string::npos) {
                    current = std::string("<color=") + HeadingColor() + ">" + current + "</color>";
                }
                current += "\n" + trimmed;
            }
        }
        start = end + 1;
    }
    if (!current.empty()) {
        paragraphs.push_back(current);
    }
    return paragraphs;
}

}  // namespace

CreditsPanel& CreditsPanel::Attach(Node& holder) {
    if (CreditsPanel* existing = holder.GetComponent<CreditsPanel>()) {
        return *existing;
    }
    if (holder.Find(ViewName) == nullptr) {
        Node& view = LayoutLibrary::Instance().InstantiateTemplate(TemplateName, holder);
        view.SetName(ViewName);
    }
    // The holder's active state is put back after binding, so attaching the panel neither shows
    // nor hides it.
    const bool wasActive = holder.ActiveSelf();
    CreditsPanel& panel = holder.AddComponent<CreditsPanel>();
    panel.BindElements();
    holder.SetActive(wasActive);
    return panel;
}

void CreditsPanel::BindElements() {
    // ShowCreditsPanel calls this again on each opening. The flag is set at the very end, so a
    // binding that threw is tried again.
    if (bound) {
        return;
    }
    Node& root = GetNode();
    BindPanel();
    CreditsTitle = &Bind<Label>(root, "CreditsTitle");
    CreditsText = &Bind<Label>(root, "CreditsText");
    CreditsPage = &Bind<Label>(root, "CreditsPage");
    PrevButton = &Bind(root, "CreditsPrevButton");
    NextButton = &Bind(root, "CreditsNextButton");
    OnClick(root, "CreditsPrevButton", [this] { OnCreditsPageButtonClick(-1); });
    OnClick(root, "CreditsNextButton", [this] { OnCreditsPageButtonClick(1); });
    OnClick(root, "CreditsCloseButton", [this] { OnCreditsCloseButtonClick(); });
    bound = true;
}

void CreditsPanel::Paginate(const std::string& credits) {
    pages.clear();
    const float room = CreditsText->GetNode().size.y;
    std::string current;
    for (const std::string& paragraph : Paragraphs(credits)) {
        const std::string longer = current.empty() ? paragraph : current + "\n\n" + paragraph;
        CreditsText->SetText(longer);
        // The label measures the text it currently holds, hence the trial SetText above. In a box
        // 400 high, if A and B measure 350 together and 520 with C, the page closes with A and B
        // and C starts the next. A paragraph too tall for the box still gets a page, because an
        // empty page is not closed.
        if (!current.empty() && CreditsText->PreferredSize().y > room) {
            pages.push_back(current);
            current = paragraph;
        } else {
            current = longer;
        }
    }
    // Empty credits still produce one empty page, which ShowPage needs to index.
    if (!current.empty() || pages.empty()) {
        pages.push_back(current);
    }
}

void CreditsPanel::ShowCreditsPanel(const std::string& title, const std::string& credits,
                                    std::function<void()> closeEvent) {
    BindElements();
    CloseEvent = std::move(closeEvent);
    CreditsTitle->SetText(title);
    Paginate(credits);
    // Reset before drawing, since the index left from an earlier text could lie past the new last
    // page.
    page = 0;
    ShowPage();
    ShowPanelEvent();
}

void CreditsPanel::ShowPage() {
    CreditsText->SetText(pages[page]);
    CreditsPage->SetText(std::to_string(page + 1) + "/" + std::to_string(pages.size()));
    PrevButton->SetActive(page > 0);
    NextButton->SetActive(page + 1 < pages.size());
}

void CreditsPanel::OnCreditsPageButtonClick(int step) {
    const auto last = static_cast<long>(pages.size()) - 1;
    // Signed arithmetic lets page 0 with step -1 become -1 and clamp back to 0. With no pages yet,
    // `last` is -1 and the upper bound is raised to 0, so the press does nothing.
    const long next = std::clamp(static_cast<long>(page) + step, 0L, std::max(0L, last));
    if (static_cast<size_t>(next) == page) {
        return;
    }
    AudioManager::Get().PlayAudioEffect(AudioEffect::Button);
    page = static_cast<size_t>(next);
    ShowPage();
}

void CreditsPanel::OnCreditsCloseButtonClick() {
    AudioManager::Get().PlayAudioEffect(AudioEffect::DialogOut);
    HidePanel();
    if (CloseEvent) {
        CloseEvent();
    }
}

}  // namespace lp
