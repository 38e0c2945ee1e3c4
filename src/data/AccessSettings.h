#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lp {

class PreferenceStore;

// The player's accessibility choices, kept in the preference store and read by every screen:
// - colour-safe colours ("accesscolorsafe"): word and trace colours that stay apart under the
//   common colour-vision deficiencies;
// - high contrast ("accesshighcontrast"): tiles, letters and text at 7:1 or more;
// - reduced motion ("accessreducedmotion"): no screen shakes, short wobbles, no pulses.
// Each key is 1 (on) or 0 (off, the default). One per run, reached through `instance`; with
// none alive every choice reads off.
class AccessSettings {
public:
    enum class Choice { ColorSafe, HighContrast, ReducedMotion };
    static constexpr Choice AllChoices[] = {Choice::ColorSafe, Choice::HighContrast,
                                            Choice::ReducedMotion};

    static AccessSettings* instance;

    // Reads the stored choices (the store must outlive the object).
    explicit AccessSettings(PreferenceStore& prefs);
    ~AccessSettings();
    AccessSettings(const AccessSettings&) = delete;
    AccessSettings& operator=(const AccessSettings&) = delete;

    static const char* Key(Choice choice);

    bool Get(Choice choice) const;
    // Stores the choice (one committed write) and tells the listeners; false when the store
    // refused it (the choice then stays as it was).
    bool Set(Choice choice, bool on);

    // Called after every change (the screens re-apply their look). Returns an id for Unlisten.
    int Listen(std::function<void()> changed);
    void Unlisten(int id);

    // The live object's choices; off with none alive.
    static bool ColorSafe();
    static bool HighContrast();
    static bool ReducedMotion();

private:
    PreferenceStore& prefs;
    bool values[3] = {false, false, false};
    struct Listener {
        int Id;
        std::function<void()> Changed;
    };
    std::vector<Listener> listeners;
    int nextId = 1;
};

}  // namespace lp
