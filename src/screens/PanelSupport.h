#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Languages.h"

namespace lp {

class Label;
class Node;
struct SceneServices;

// What the settings, rating, store, language, accessibility and theme panels share.

// The Button of the element at path (added when the layout gave none) calls action on a click;
// earlier listeners are dropped, so binding twice never doubles a press. Throws LayoutError when
// the element is missing.
void BindClick(Node& root, std::string_view path, std::function<void()> action);

// A text of the current language ("" before a language is chosen).
std::string CurrentText(const SceneServices& services, std::string AllTextData::*member);

// The panel template under panelParent, made on first use under that name and brought to the
// front, in the accessibility look's contrast colours. Throws LayoutError naming a missing
// template or element.
Node& PanelNode(Node& panelParent, std::string_view templateName, std::string_view nodeName);

// Shows object 1 of a switch display when on, object 0 when off (a missing one is skipped).
void ShowSwitchState(Node* off, Node* on, bool state);

}  // namespace lp
