#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Node.h"

namespace lp {

// One coin's path of a coin flight: where it turns (as a share of the distance, per axis) and
// how much longer than the flight's base time it takes.
struct CoinFlyPath {
    Vec2 Waypoint;  // waypoint = start + (Waypoint.x * dx, Waypoint.y * dy)
    float ExtraSeconds = 0.0f;
};

// Ten coin sprites that fly from a point to the top bar's coin icon along staggered paths, then
// report back and remove the flight object. The root of the coin-flight template ("CoinFlyObject"
// component type in layouts); its children are the coins.
class CoinFlyObject : public CloneableComponent<CoinFlyObject> {
public:
    static constexpr const char* TypeName = "CoinFlyObject";
    static constexpr int CoinCount = 10;
    // The held moment after the last coin arrives, before the object goes.
    static constexpr float EndHoldSeconds = 0.05f;
    static constexpr float CoinEndScale = 0.5f;

    // The ten paths: coins 0, 1, 3, 5, 6 and 8 cut through a point on the line, coins 2, 4, 7
    // and 9 first swing out to the opposite side horizontally.
    static const std::array<CoinFlyPath, CoinCount>& Paths();
    // When the last coin arrives, counted from the start of the flight.
    static float FlightSeconds(float time);

    // The coin sprites (children of the root). Filled from the root's children when empty.
    std::vector<NodeRef> Golds;

    // Starts the flight between two world positions; endEvent (may be empty) runs when the last
    // coin arrives, then the flight object destroys itself.
    void InitFlyGoldShow(Vec2 startPos, Vec2 endPos, float time, std::function<void()> endEvent);

    void OnCloned(const CloneMap& map) override;
};

// Makes the level screen's reward components known to the layout loader ("CoinFlyObject").
void RegisterRewardComponentTypes();

}  // namespace lp
