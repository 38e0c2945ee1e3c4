#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Geometry.h"
#include "platform/Json.h"
#include "platform/Node.h"

namespace lp {

// What the game shows to the automation runner. Game code registers named values for the
// `dump` keys it owns ("isCanLink", "isGuide", "level", "board", "tip", "boosters", "hint") and
// the board registers where its cells are for `trace`. A value registered with an owner node is
// dropped when that node is destroyed, so a screen's controllers can register `this`-capturing
// callbacks safely. Absent values read as null (flags as false).
class DumpSources {
public:
    using Source = std::function<Json()>;
    // Canvas point of the centre of board cell (x, y); nothing when there is no such cell.
    using CellLocator = std::function<std::optional<Vec2>(int x, int y)>;

    // Registers (or replaces) the value of a dump key. owner: null for run-long sources.
    void Set(std::string key, Source source, Node* owner = nullptr);
    void Remove(std::string_view key);
    // The value now, or null when absent (or its owner is gone).
    Json Value(std::string_view key) const;
    // The value as a flag: false unless it is the JSON value true.
    bool Flag(std::string_view key) const;
    bool Has(std::string_view key) const;

    void SetCellLocator(CellLocator locator, Node* owner = nullptr);
    void ClearCellLocator();
    // False when no board has registered (or its owner is gone).
    bool HasBoard() const;
    std::optional<Vec2> CellCentre(int x, int y) const;

private:
    struct Entry {
        Source source;
        NodeRef owner;
        bool owned = false;
        bool Alive() const { return source && (!owned || owner.Get() != nullptr); }
    };
    std::map<std::string, Entry, std::less<>> sources;
    CellLocator locator;
    NodeRef locatorOwner;
    bool locatorOwned = false;
};

}  // namespace lp
