#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "screens/PanelManager.h"

namespace lp {

class Label;
class Node;

// The credits of the word lists behind the bonus words (content/licenses/credits.txt), a page at
// a time with previous and next buttons. The settings panel will open it; until that panel is
// part of the game, the top bar's settings button does.
//
// Built from the "Credits/CreditsPanel" template inside a holder node by Attach and reused for
// every opening. Elements: "CreditsTitle", "CreditsText", "CreditsPage" (Labels),
// "CreditsPrevButton", "CreditsNextButton", "CreditsCloseButton" (Buttons).
class CreditsPanel : public PanelManager {
public:
    static constexpr const char* TemplateName = "Credits/CreditsPanel";

    // The panel inside holder: made from the template on first use, found again afterwards.
    // Throws LayoutError when the template or one of its elements is missing.
    static CreditsPanel& Attach(Node& holder);

    Label* CreditsTitle = nullptr;
    Label* CreditsText = nullptr;
    Label* CreditsPage = nullptr;
    NodeRef PrevButton;
    NodeRef NextButton;

    // Opens on the first page of `credits` (the page's text) under `title`; closeEvent runs when
    // the panel is closed.
    void ShowCreditsPanel(const std::string& title, const std::string& credits,
                          std::function<void()> closeEvent = {});
    void OnCreditsPageButtonClick(int step);
    void OnCreditsCloseButtonClick();

    size_t PageCount() const { return pages.size(); }
    size_t CurrentPage() const { return page; }

private:
    void BindElements();
    // Splits the text at blank lines and fills each page with whole paragraphs while they fit
    // the text box as measured with its own font.
    void Paginate(const std::string& credits);
    void ShowPage();

    bool bound = false;
    std::vector<std::string> pages;
    size_t page = 0;
    std::function<void()> CloseEvent;
};

}  // namespace lp
