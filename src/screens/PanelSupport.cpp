/*
 * Small helpers that popup panels use to find their node, wire buttons, fetch translated text and
 * flip switches. PanelNode is the usual entry: it yields one reusable node for each name under a
 * parent, on which a panel then adds its component and binds clicks.
 */
#include "screens/PanelSupport.h"

#include <algorithm>
#include <utility>

#include "data/LanguageManager.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/Node.h"
#include "screens/AccessLook.h"
#include "screens/SceneServices.h"

namespace lp {

void BindClick(Node& root, std::string_view path, std::function<void()> action) {
    Node& node = Bind(root, path);
    Button* button = node.GetComponent<Button>();
    if (button == nullptr) {
        button = &node.AddComponent<Button>();
    }
    button->RemoveAllListeners();
    button->AddListener(std::move(action));
}

std::string CurrentText(const SceneServices& services, std::string AllTextData::*member) {
    const LanguageManager* languages = services.Languages;
    // The screen's own language manager wins and the global one is the fallback; text is read only
    // once CountryData is set.
    if (languages == nullptr) {
        languages = LanguageManager::instance;
    }
    if (languages == nullptr || languages->CountryData == nullptr) {
        return {};
    }
    return languages->CountryData->TextData.*member;
}

Node& PanelNode(Node& panelParent, std::string_view templateName, std::string_view nodeName) {
    Node* node = panelParent.Find(nodeName);
    if (node == nullptr) {
        node =
            &LayoutLibrary::Instance().InstantiateTemplate(std::string(templateName), panelParent);
        // The new node takes the requested name so that the next call finds it instead of building
        // a second copy.
        node->SetName(std::string(nodeName));
    }
    node->SetAsLastSibling();
    ApplyContrastColors(*node);
    return *node;
}

// Exactly one of the two objects is active afterwards when both are given.
void ShowSwitchState(Node* off, Node* on, bool state) {
    if (off != nullptr) {
        off->SetActive(!state);
    }
    if (on != nullptr) {
        on->SetActive(state);
    }
}

}  // namespace lp
