/*
 * Builds small node trees and checks which hit boxes lie under a point, and in what order. Each
 * test places boxes under one scene root, queries a point and compares the hits as a string of
 * tags, topmost first. An expected string therefore checks both membership and order, and an empty
 * one means nothing was hit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DrawOrder.h"
#include "platform/HitBox.h"
#include "platform/Node.h"

namespace lp {
namespace {

std::string Tags(const std::vector<HitBox*>& hits) {
    std::string s;
    for (const HitBox* hit : hits) {
        s += (s.empty() ? "" : " ") + hit->tag;
    }
    return s;
}

// The position is relative to the parent and marks the box's centre: size 200 at (100, 100) covers
// 0 to 200 on both axes.
Node& AddBox(Node& parent, const std::string& tag, Vec2 position, Vec2 size) {
    Node& node = parent.CreateChild(tag);
    node.localPosition = position;
    node.size = size;
    node.AddComponent<HitBox>(tag);
    return node;
}

class HitTest : public ::testing::Test {
protected:
    std::unique_ptr<Node> root = Node::CreateSceneRoot("root");
    // Initialised from root, so it must stay declared after it.
    std::vector<Node*> roots{root.get()};
    std::string At(Vec2 point) { return Tags(HitTestAll(roots, point)); }
};

TEST_F(HitTest, TopmostFirstInDrawOrderWithLayeredNodesAbove) {
    Node& back = AddBox(*root, "back", {100, 100}, {200, 200});
    AddBox(back, "child", {0, 0}, {50, 50});
    AddBox(*root, "front", {150, 150}, {100, 100});
    Node& layered = AddBox(*root, "popup", {100, 100}, {20, 20});
    // As first sibling it would be drawn beneath the others; only its sorting order puts it on
    // top.
    layered.SetAsFirstSibling();
    layered.sortingOrder = 1;
    Node& lower = AddBox(back, "badge", {0, 0}, {10, 10});
    lower.sortingOrder = 0;

    EXPECT_EQ(At({104, 96}), "popup badge child back");
    EXPECT_EQ(At({160, 160}), "front back");
    EXPECT_EQ(At({199, 1}), "back");  // edges count
    EXPECT_EQ(At({201, 100}), "");
    EXPECT_EQ(HitTestFirst(roots, {100, 100}, "child")->tag, "child");
    EXPECT_EQ(HitTestFirst(roots, {100, 100})->tag, "popup");
    EXPECT_EQ(HitTestFirst(roots, {100, 100}, "none"), nullptr);
}

// Into a vector the caller keeps: emptied first, the same boxes in the same order.
TEST_F(HitTest, IntoAKeptVectorGivesTheSameHits) {
    AddBox(*root, "back", {0, 0}, {100, 100});
    Node& layered = AddBox(*root, "top", {10, 0}, {100, 100});
    layered.sortingOrder = 5;
    std::vector<HitBox*> hits;
    std::vector<detail::DeferredDraw> scratch;
    // The third point hits nothing and the last repeats the first, so hits left over from an
    // earlier call would show.
    for (const Vec2 point : {Vec2{20, 0}, Vec2{-40, 0}, Vec2{500, 0}, Vec2{20, 0}}) {
        HitTestAll(roots, point, hits, scratch);
        EXPECT_EQ(Tags(hits), At(point));
    }
}

TEST_F(HitTest, InactiveAndDestroyedNodesAreSkipped) {
    Node& panel = AddBox(*root, "panel", {100, 100}, {200, 200});
    Node& button = AddBox(panel, "button", {0, 0}, {50, 50});
    Node& gone = AddBox(*root, "gone", {100, 100}, {50, 50});
    gone.Destroy();
    EXPECT_EQ(At({100, 100}), "button panel");
    button.SetActive(false);
    EXPECT_EQ(At({100, 100}), "panel");
    button.SetActive(true);
    // The button is active again here, yet its inactive parent still hides it.
    panel.SetActive(false);
    EXPECT_EQ(At({100, 100}), "");
}

TEST_F(HitTest, AreasFollowTheNodeTransformOrAnOwnRect) {
    Node& turned = root->CreateChild("turned");
    turned.localPosition = {300, 300};
    turned.rotation = 90.0f;
    turned.scale = {2.0f, 1.0f};
    AddBox(turned, "bar", {0, 0}, {100, 10});  // 200 x 10 before the turn: 10 wide, 200 high
    // The bar spans x 295 to 305 and y 200 to 400; unscaled, it would end at y 350 and miss this
    // point.
    EXPECT_EQ(At({300, 395}), "bar");
    EXPECT_EQ(At({340, 300}), "");

    Node& custom = root->CreateChild("custom");
    custom.localPosition = {500, 500};
    custom.size = {10, 10};
    custom.AddComponent<HitBox>("custom").rect = Rect{0, 0, 100, 100};
    EXPECT_EQ(At({590, 590}), "custom");
    // Inside the node's own 495 to 505 square but outside the rect's 500 to 600: the rect replaces
    // the node's size.
    EXPECT_EQ(At({498, 498}), "");
}

}  // namespace
}  // namespace lp
