#pragma once

#include <functional>
#include <string>

#include "platform/Layout.h"

namespace lp {

// Hands the layout loader the factories of the built-in widget types.
void RegisterUiComponentTypes(const std::function<void(std::string, ComponentFactory)>& add);

}  // namespace lp
