// The daily gift's grant, booked as one logical change.
#include "data/DataManager.h"
#include "platform/PreferenceStore.h"

namespace lp {

// The day's mark and the goods share one transaction, so a grant is not stored apart from its
// mark. A kind outside the switch adds nothing and returns false, while a requested mark is still
// committed.
bool DataManager::GrantDailyGoods(const GoodsInfo& goods, bool markToday) {
    PreferenceStore::Transaction transaction(services.Prefs);
    if (markToday) {
        SetTodayRewarded();
    }
    bool granted = true;
    switch (goods.GoodsId) {
        case DropKind::Refresh:
        case DropKind::Magic:
        case DropKind::Brush:
            AddDropCount(goods.GoodsId, goods.GoodsNum);
            break;
        case DropKind::Coin:
            AddCoinCount(goods.GoodsNum);
            break;
        default:
            granted = false;
            break;
    }
    transaction.Commit();
    return granted;
}

}  // namespace lp
