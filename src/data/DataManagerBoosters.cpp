// A booster use and its payment, booked as one logical change.
#include "data/DataManager.h"
#include "platform/PreferenceStore.h"

namespace lp {

bool DataManager::UseDrop(DropKind kind, const std::function<void()>& change) {
    PreferenceStore::Transaction transaction(services.Prefs);
    if (!MinusDropCount(kind, 1)) {
        return false;  // nothing was written; the scope closes empty
    }
    if (change) {
        change();
    }
    transaction.Commit();
    return true;
}

}  // namespace lp
