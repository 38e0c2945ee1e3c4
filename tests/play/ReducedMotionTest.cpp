// Reduced motion on the virtual clock: every shake, endless pulse and spin of the level screen
// and the daily panel keeps still with the choice on, and what the player has to see (the
// rejected word's bar going, the gifts, the light, the new theme's icon) still shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/AccessSettings.h"
#include "platform/ImageView.h"
#include "platform/Layout.h"
#include "platform/SpriteRegistry.h"
#include "play/PlayWorld.h"
#include "screens/LoginArt.h"
#include "screens/LoginPanel.h"

namespace lp::test {
namespace {

class ReducedMotionTest : public PlayWorld {
protected:
    void SetUp() override {
        PlayWorld::SetUp();
        RegisterLoginSprites(SpriteRegistry::Instance(), ImageLibrary::Instance());
        LayoutLibrary::Instance().Clear();
        LayoutLibrary::Instance().SetFolder(std::filesystem::path(LETTERPATH_SOURCE_DIR) /
                                            "content" / "layouts");
        access = std::make_unique<AccessSettings>(*prefs);
    }
    void TearDown() override {
        CloseScreen();
        access.reset();
        LayoutLibrary::Instance().Clear();
        PlayWorld::TearDown();
    }
    LoginPanel& OpenDaily() {
        return LoginPanel::Open(engine->ScreenRoot().CreateChild("PanelParent"), nullptr);
    }

    std::unique_ptr<AccessSettings> access;
};

// How far a node has gone from where it was: position, scale and turn together.
struct Pose {
    Vec2 position;
    Vec2 scale;
    float rotation = 0.0f;

    static Pose Of(const Node& node) { return {node.localPosition, node.scale, node.rotation}; }
    float DistanceTo(const Pose& other) const {
        return std::max(
            {std::abs(position.x - other.position.x), std::abs(position.y - other.position.y),
             100.0f * std::abs(scale.x - other.scale.x), 100.0f * std::abs(scale.y - other.scale.y),
             std::abs(std::fmod(rotation - other.rotation, 360.0f))});
    }
};

TEST_F(ReducedMotionTest, ShakesPulsesAndSpinsKeepStillWhileTheStateStillShows) {
    struct Case {
        const char* motion;
        float seconds;  // how long it is watched
        // Starts the motion; answers the node that moves.
        std::function<Node&()> start;
        // What the player sees once it has run, with the choice on and off (none: the node
        // stays shown as it was).
        std::function<void(Node&)> shown;
    };
    const Case cases[] = {
        {"wrong word shakes the traced-word bar", 0.3f,
         [this]() -> Node& {
             game->LinkWordPart->SetActive(true);
             game->ShowLinkPartWrong();
             return *game->LinkWordPart;
         },
         [](Node& bar) { EXPECT_FALSE(bar.ActiveSelf()) << "the rejected word's bar goes"; }},
        {"new theme icon spins without end", 2.0f,
         [this]() -> Node& {
             game->ThemeImageRotate();
             return game->ThemeImage->GetNode();
         },
         nullptr},
        {"daily gifts pulse without end", 2.0f,
         [this]() -> Node& { return *OpenDaily().GiftsTrans.front()->Parent(); }, nullptr},
        {"daily gift light turns without end", 2.0f,
         [this]() -> Node& {
             Node& light = *OpenDaily().GoodsLight;
             light.GetComponent<LoginGoodsLight>()->GoodsLightRotate();
             return light;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        for (const bool reduced : {false, true}) {
            SCOPED_TRACE(std::string(c.motion) + (reduced ? " (reduced motion)" : ""));
            ASSERT_TRUE(access->Set(AccessSettings::Choice::ReducedMotion, reduced));
            OpenScreen();
            Node& node = c.start();
            const Pose before = Pose::Of(node);
            const bool wasShown = node.ActiveSelf();
            float farthest = 0.0f;
            for (int frame = 0; frame < static_cast<int>(c.seconds * 60.0f); ++frame) {
                Frames(1);
                farthest = std::max(farthest, Pose::Of(node).DistanceTo(before));
            }
            if (reduced) {
                EXPECT_EQ(farthest, 0.0f) << "it still moves";
            } else {
                EXPECT_GT(farthest, 1.0f) << "nothing moved: the case does not watch the motion";
            }
            if (c.shown) {
                c.shown(node);
            } else {
                EXPECT_EQ(node.ActiveSelf(), wasShown) << "it stays as it was shown";
            }
        }
    }
}

}  // namespace
}  // namespace lp::test
