/*
 * Keeps the on/off choices in memory, loaded once from the preference store, so reads never touch
 * the store. Set writes the store first, then the cached value, then calls the listeners, which
 * therefore already read the new value.
 */
#include "data/AccessSettings.h"

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace lp {

AccessSettings* AccessSettings::instance = nullptr;

namespace {

// The enum order doubles as the index into values, so a new choice also needs a larger array, a
// key and a place in AllChoices.
int Index(AccessSettings::Choice choice) {
    return static_cast<int>(choice);
}

}  // namespace

AccessSettings::AccessSettings(PreferenceStore& store) : prefs(store) {
    for (const Choice choice : AllChoices) {
        // A missing key, or a number other than 1, reads as off.
        values[Index(choice)] = prefs.GetInt(Key(choice), 0) == 1;
    }
    instance = this;
}

AccessSettings::~AccessSettings() {
    if (instance == this) {
        instance = nullptr;
    }
}

const char* AccessSettings::Key(Choice choice) {
    switch (choice) {
        case Choice::ColorSafe:
            return "accesscolorsafe";
        case Choice::HighContrast:
            return "accesshighcontrast";
        case Choice::ReducedMotion:
            return "accessreducedmotion";
    }
    return "accesscolorsafe";
}

bool AccessSettings::Get(Choice choice) const {
    return values[Index(choice)];
}

bool AccessSettings::Set(Choice choice, bool on) {
    if (!prefs.SetInt(Key(choice), on ? 1 : 0)) {
        LogWarning(std::string("cannot store ") + Key(choice));
        return false;
    }
    values[Index(choice)] = on;
    // A listener may add or remove listeners: walk a copy.
    const std::vector<Listener> current = listeners;
    // Because of the copy, a listener removed during this round is still called once, and one
    // added waits for the next change.
    for (const Listener& listener : current) {
        if (listener.Changed) {
            listener.Changed();
        }
    }
    return true;
}

int AccessSettings::Listen(std::function<void()> changed) {
    const int id = nextId++;
    listeners.push_back(Listener{id, std::move(changed)});
    return id;
}

void AccessSettings::Unlisten(int id) {
    std::erase_if(listeners, [id](const Listener& listener) { return listener.Id == id; });
}

bool AccessSettings::ColorSafe() {
    return instance != nullptr && instance->Get(Choice::ColorSafe);
}

bool AccessSettings::HighContrast() {
    return instance != nullptr && instance->Get(Choice::HighContrast);
}

bool AccessSettings::ReducedMotion() {
    return instance != nullptr && instance->Get(Choice::ReducedMotion);
}

}  // namespace lp
