#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/LayoutError.h"
#include "platform/Node.h"

namespace lp {

// The name of the layout root is part of binding errors: the nearest LayoutSource above (or
// at) node, else the tree root's name.
std::string LayoutNameOf(const Node& node);

// The element at path under root: "A/B" as a path of child names, else the first node named A
// anywhere below root (depth first) followed by the rest of the path. Throws LayoutError
// "layout LoadScene: element 'StartButton/Label' missing".
Node& Bind(Node& root, std::string_view path);

// As Bind, and the element's component T. A missing component throws
// "layout LoadScene: element 'StartButton/Label' missing (or has no Label)".
template <class T>
T& Bind(Node& root, std::string_view path) {
    Node* node = nullptr;
    try {
        node = &Bind(root, path);
    } catch (const LayoutError&) {
        node = nullptr;
    }
    if (node != nullptr) {
        if (T* component = node->GetComponent<T>()) {
            return *component;
        }
    }
    std::string typeName;
    if constexpr (requires { T::TypeName; }) {
        typeName = T::TypeName;
    } else {
        typeName = typeid(T).name();
    }
    throw LayoutError("layout " + LayoutNameOf(root) + ": element '" + std::string(path) +
                      "' missing (or has no " + typeName + ")");
}

}  // namespace lp
