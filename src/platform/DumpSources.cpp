/*
 * Keeps callbacks rather than values, and runs them only when a key or a cell is asked for. An
 * owner is checked at each read, not when its node goes. An entry that outlives its owner
 * therefore stays in the map and reads as absent until it is replaced or removed.
 */
#include "platform/DumpSources.h"

namespace lp {

void DumpSources::Set(std::string key, Source source, Node* owner) {
    Entry entry;
    entry.source = std::move(source);
    entry.owner = NodeRef(owner);
    // Tells a source registered without an owner, which does not expire, from one whose owner is
    // gone.
    entry.owned = owner != nullptr;
    sources.insert_or_assign(std::move(key), std::move(entry));
}

void DumpSources::Remove(std::string_view key) {
    auto found = sources.find(key);
    if (found != sources.end()) {
        sources.erase(found);
    }
}

bool DumpSources::Has(std::string_view key) const {
    auto found = sources.find(key);
    return found != sources.end() && found->second.Alive();
}

Json DumpSources::Value(std::string_view key) const {
    auto found = sources.find(key);
    if (found == sources.end() || !found->second.Alive()) {
        return nullptr;
    }
    return found->second.source();
}

bool DumpSources::Flag(std::string_view key) const {
    const Json value = Value(key);
    // The type is tested first, so get<bool> runs only on a boolean; the number 1 gives false.
    return value.is_boolean() && value.get<bool>();
}

void DumpSources::SetCellLocator(CellLocator value, Node* owner) {
    locator = std::move(value);
    locatorOwner = NodeRef(owner);
    locatorOwned = owner != nullptr;
}

void DumpSources::ClearCellLocator() {
    locator = {};
    locatorOwner = {};
    locatorOwned = false;
}

bool DumpSources::HasBoard() const {
    return locator && (!locatorOwned || locatorOwner.Get() != nullptr);
}

std::optional<Vec2> DumpSources::CellCentre(int x, int y) const {
    if (!HasBoard()) {
        return std::nullopt;
    }
    return locator(x, y);
}

}  // namespace lp
