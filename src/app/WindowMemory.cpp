/*
 * Keeps the window's size, position and fullscreen state as integers in the preference store.
 * Loading checks each number before narrowing it and treats the position as optional, while saving
 * writes or removes the position to match.
 */
#include "app/WindowMemory.h"

#include <climits>

#include "platform/PreferenceStore.h"

namespace lp {

namespace {

constexpr const char* XKey = "windowx";
constexpr const char* YKey = "windowy";
constexpr const char* WidthKey = "windowwidth";
constexpr const char* HeightKey = "windowheight";
constexpr const char* FullscreenKey = "windowfullscreen";

// Stored values have 64 bits, and a plain cast could turn a bad one into a plausible one:
// 4294967376 would typically become 80.
bool FitsInt(int64_t value) {
    return value >= INT_MIN && value <= INT_MAX;
}

}  // namespace

std::optional<WindowPlacement> LoadWindowPlacement(const PreferenceStore& prefs) {
    if (!prefs.HasKey(WidthKey) || !prefs.HasKey(HeightKey)) {
        return std::nullopt;
    }
    const int64_t width = prefs.GetInt(WidthKey);
    const int64_t height = prefs.GetInt(HeightKey);
    // Without a usable size there is no placement at all, whatever the other keys hold.
    if (width <= 0 || height <= 0 || !FitsInt(width) || !FitsInt(height)) {
        return std::nullopt;
    }
    WindowPlacement placement;
    placement.width = static_cast<int>(width);
    placement.height = static_cast<int>(height);
    const int64_t x = prefs.GetInt(XKey);
    const int64_t y = prefs.GetInt(YKey);
    // Both coordinates must be present and fit. Negative ones are accepted, unlike a negative
    // size.
    placement.hasPosition = prefs.HasKey(XKey) && prefs.HasKey(YKey) && FitsInt(x) && FitsInt(y);
    if (placement.hasPosition) {
        placement.x = static_cast<int>(x);
        placement.y = static_cast<int>(y);
    }
    placement.fullscreen = prefs.GetInt(FullscreenKey) != 0;
    return placement;
}

bool SaveWindowPlacement(PreferenceStore& prefs, const WindowPlacement& placement) {
    PreferenceStore::Transaction transaction(prefs);
    bool ok = prefs.SetInt(WidthKey, placement.width) &&
              prefs.SetInt(HeightKey, placement.height) &&
              prefs.SetInt(FullscreenKey, placement.fullscreen ? 1 : 0);
    if (placement.hasPosition) {
        ok = ok && prefs.SetInt(XKey, placement.x) && prefs.SetInt(YKey, placement.y);
    } else {
        // Old coordinates must go, or the next load would pair them with the new size.
        ok = ok && prefs.DeleteKey(XKey) && prefs.DeleteKey(YKey);
    }
    // The commit is reached only when each write before it succeeded.
    return ok && transaction.Commit();
}

}  // namespace lp
