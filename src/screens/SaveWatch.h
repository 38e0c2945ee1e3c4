#pragma once

#include "platform/Component.h"

namespace lp {

class PreferenceStore;

// Keeps an eye on saving for the whole run. While the store holds changes it could not write
// (a full disk), it tells the player with a tip on the current screen, repeated now and then,
// and retries the write every few seconds; once it succeeds the tip is not shown again.
class SaveWatch : public Component {
public:
    static constexpr const char* TypeName = "SaveWatch";
    static constexpr float RetrySeconds = 2.0f;
    static constexpr float TipSeconds = 12.0f;

    explicit SaveWatch(PreferenceStore& prefs) : prefs(&prefs) {}
    void Update(float dt) override;

private:
    PreferenceStore* prefs;
    bool isFailing = false;
    float sinceRetry = 0.0f;
    float sinceTip = 0.0f;
};

}  // namespace lp
