#pragma once

#include "platform/Component.h"
#include "platform/Node.h"

namespace lp {

class SimulatedAdNetwork;
class Label;

// The window's stand-in for the ad network's screens: while an ad is showing, a full-screen
// "Advertisement" panel with its label and two buttons, one that watches it to the end and one
// that closes it early; while the banner is visible, a bar at the bottom. Built under the node
// it is added to (a persistent node drawn above the screens).
class AdStandIn : public Component {
public:
    explicit AdStandIn(SimulatedAdNetwork& ads) : ads(ads) {}

    void Awake() override;
    void Update(float dt) override;

private:
    SimulatedAdNetwork& ads;
    NodeRef panel;
    NodeRef banner;
    WeakRef<Label> label;
};

// The sorting order the stand-in is drawn at: above every layered element of the game.
inline constexpr int AdStandInSortingOrder = 1000000;

}  // namespace lp
