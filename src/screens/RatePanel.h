#pragma once

#include <array>
#include <functional>

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "screens/PanelManager.h"
#include "screens/PanelSupport.h"

namespace lp {

class ImageView;
class Label;

// The rating prompt of every fifteenth level: five stars, all lit when it opens. Four or five
// stars send the player to the game's store page and mark the game rated; one to three open the
// support mail and keep the prompt. Made from the "Settings/RatePanel" template under the level
// screen's panel parent on first use; reached through `instance`. It logs no events.
class RatePanel : public PanelManager {
public:
    static RatePanel* instance;
    static constexpr const char* TemplateName = "Settings/RatePanel";
    static constexpr int StarCount = 5;

    // The panel under panelParent (made on first use), in front and filled; closeEvent runs
    // when it closes either way (the level screen gives tracing back there).
    static RatePanel& Open(Node& panelParent, std::function<void()> closeEvent = {});

    ImageView* TitleBack = nullptr;
    Label* TitleText = nullptr;
    Label* ButtonText = nullptr;
    ImageView* RateButton = nullptr;
    // The two star looks: the same star shape, unlit and lit.
    Sprite StarDark;
    Sprite StarLight;
    Color StarDarkColor = Color::FromRgb(0xC9C3DA);
    Color StarLightColor = Color::FromRgb(0xFFC93C);
    std::array<ImageView*, StarCount> StarImages{};
    int m_starCount = StarCount;
    std::function<void()> CloseEvent;

    ~RatePanel() override;

    // Tints, texts, five lit stars, then the opening animation.
    void InitRatePanelInfo();
    // count: the stars chosen, 1 to 5 (clamped).
    void OnStarButtonClick(int count);
    void OnRateButtonClick();
    void OnCloseButtonClick();

    // Whether star i (0-based) shows lit.
    bool IsStarLit(int i) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void BindElements();
    void ShowStars();
    void Close();

    bool bound = false;
};

}  // namespace lp
