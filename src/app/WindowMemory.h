#pragma once

#include <optional>

#include "platform/WindowPlacement.h"

namespace lp {

class PreferenceStore;

// The window's last placement in the preference store: "windowx", "windowy", "windowwidth",
// "windowheight" and "windowfullscreen", written together in one transaction so that a kill
// leaves the old placement or the new one.
std::optional<WindowPlacement> LoadWindowPlacement(const PreferenceStore& prefs);
bool SaveWindowPlacement(PreferenceStore& prefs, const WindowPlacement& placement);

}  // namespace lp
