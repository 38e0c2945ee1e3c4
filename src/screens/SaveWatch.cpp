/*
 * Polls the preference store every frame and runs two timers while writes are failing, one for
 * retrying and one for telling the player. Any frame without unsaved changes ends the failing
 * state, and the next failure starts both timers afresh.
 */
#include "screens/SaveWatch.h"

#include "data/LanguageManager.h"
#include "platform/PreferenceStore.h"
#include "screens/SceneBase.h"

namespace lp {

namespace {

void ShowNoSaveTip() {
    const LanguageManager* languages = LanguageManager::instance;
    if (SceneBase::Instance == nullptr || languages == nullptr ||
        languages->CountryData == nullptr) {
        return;
    }
    SceneBase::Instance->ShowTips(languages->CountryData->TextData.Game_NoSave);
}

}  // namespace

void SaveWatch::Update(float dt) {
    if (!prefs->HasUnsavedChanges()) {
        isFailing = false;
        return;
    }
    if (!isFailing) {
        isFailing = true;
        sinceRetry = 0.0f;
        sinceTip = TipSeconds;  // the first tip at once
    }
    sinceRetry += dt;
    sinceTip += dt;
    if (sinceRetry >= RetrySeconds) {
        sinceRetry = 0.0f;
        // Retrying comes before the tip, so a write that succeeds now returns without a needless
        // warning.
        if (prefs->RetryUnsaved()) {
            isFailing = false;
            return;
        }
    }
    // With no screen present the timer keeps its value, so the tip comes as soon as a screen
    // exists.
    if (sinceTip >= TipSeconds && SceneBase::Instance != nullptr) {
        sinceTip = 0.0f;
        ShowNoSaveTip();
    }
}

}  // namespace lp
