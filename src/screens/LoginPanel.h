#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "data/DropKind.h"
#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "screens/PanelManager.h"

namespace lp {

class ImageView;
class Label;
class RandomSource;
class TweenManager;
struct SceneServices;

// The possible daily gifts, set in the panel's layout data ("RandomGoods" component with
// "goods": [{"GoodsId": 2001, "GoodsNum": 50}, ...]); the first entry is the gift up to level 10.
class RandomGoodsData : public CloneableComponent<RandomGoodsData> {
public:
    static constexpr const char* TypeName = "RandomGoods";
    std::vector<GoodsInfo> Goods;
};

// The once-a-day gift: a row of closed boxes; picking one opens it and grants one item (coins
// or a booster), which a rewarded video can double; the item then flies to the top bar's coin
// counter or to a copy of its booster button that slides in at the bottom. Made from the
// "Daily/LoginPanel" template under a screen's panel parent on first use, then reused; reached
// through `instance`.
class LoginPanel : public PanelManager {
public:
    static LoginPanel* instance;
    static constexpr const char* TemplateName = "Daily/LoginPanel";
    // Up to this level the gift is the first entry of RandomGoods.
    static constexpr int32_t FixedGoodsLevels = 10;
    static constexpr float BoxMoveSeconds = 0.5f;
    static constexpr float BoosterSlide = 200.0f;

    // The panel under panelParent (made on first use), in front of its siblings and initialised
    // (InitLoginPanelInfo); random picks the gift after level 10. Throws LayoutError when the
    // template or an element is missing.
    static LoginPanel& Open(Node& panelParent, RandomSource* random);

    // Layout elements (bound when made; names as in content/layouts/Daily.json).
    std::vector<ImageView*> SystemImages;
    Node* PanelPrt = nullptr;
    Label* TitleText = nullptr;
    Node* CloseButton = nullptr;
    Node* ChoosePart = nullptr;
    Label* ChooseTipsText = nullptr;
    std::vector<Node*> GiftsTrans;
    Node* RewardPart = nullptr;
    Label* RewardTipsText = nullptr;
    std::vector<Sprite> Gift1Sprites;
    std::vector<Sprite> Gift2Sprites;
    std::array<ImageView*, 2> GiftImage{};
    Node* GoodsLight = nullptr;
    ImageView* GoodsImage = nullptr;
    std::array<Sprite, 4> GoodsSprites{};  // coins, Refresh, Magic, Brush
    Label* GoodsNumText = nullptr;
    Node* VideoPart = nullptr;
    Label* VideoButtonText = nullptr;
    Label* NOVideoButtonText = nullptr;
    Node* OKPart = nullptr;
    Label* OKButtonText = nullptr;
    Node* DropPart = nullptr;
    ImageView* MoveDropImage = nullptr;
    Node* BrushPart = nullptr;
    Node* BMovePoint = nullptr;
    Label* BCoinText = nullptr;
    Label* BCountText = nullptr;
    Node* MagicPart = nullptr;
    Node* MMovePoint = nullptr;
    Label* MCoinText = nullptr;
    Label* MCountText = nullptr;
    Node* RefreshPart = nullptr;
    Node* RMovePoint = nullptr;
    Label* RCoinText = nullptr;
    Label* RCountText = nullptr;
    std::vector<GoodsInfo> RandomGoods;
    RandomSource* random = nullptr;  // the run's source (null: the first entry)

    // State of the current opening.
    GoodsInfo currentGoods;
    bool isCilckGift = false;
    bool isHaveCoin = false;

    ~LoginPanel() override;

    void InitLoginPanelInfo();
    void InitDropText();
    // Grants goods (one store transaction with today's mark while it is the first grant of this
    // opening) and logs it; returns the sprite index (0 coins, 1 Refresh, 2 Magic, 3 Brush; 0 for
    // a kind not in the table, which grants nothing).
    int AddGoodsCount(const GoodsInfo& goods);
    void OnGiftButtonClick(int index);
    void GiftMoveAnimation(int index);
    void OnVideoButtonClick();
    void OnNoVideoButtonClick();
    void OnOKButtonClick();
    void OnCloseButtonClick();
    void ShowDropAnimation();
    void OverEvent();

    void Awake() override;
    void OnDestroy() override;

private:
    void BindElements();
    const SceneServices& Services() const;
    TweenManager& Tweens() const;
    void LogClick(std::string_view name, int boxId = -1) const;
    void ReleaseBoardInput() const;
    void StartGiftsIdle();
    void FlyBooster(Node* part, Node* target, float scale);

    bool bound = false;
    bool markToday = false;
    float backdropAlpha = 1.0f;
    Vec2 giftsHome;
    std::vector<Vec2> giftHomes;
    std::array<Vec2, 3> boosterHomes{};
};

// Turns the glow behind the reward item without end: to 180 degrees over 5 s, then to 360 over
// 5 s, both linear. Starts when the glow first becomes active (the reward view).
class LoginGoodsLight : public CloneableComponent<LoginGoodsLight> {
public:
    static constexpr const char* TypeName = "LoginGoodsLight";
    static constexpr float HalfTurnSeconds = 5.0f;

    void GoodsLightRotate();
    void Start() override;
};

// Registers the "RandomGoods" and "LoginGoodsLight" layout component types (done once at start).
void RegisterLoginComponentTypes();

}  // namespace lp
