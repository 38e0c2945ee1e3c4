#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screens/SceneBase.h"

namespace lp {

class ImageView;
class Label;
class Button;

// The start screen's controller: title logo, brilliance count and the start button labelled with
// the level number, the entrance animation that gates the button, the daily reward offer from
// DailyRewardLevel on, and the exit animation that loads "GameScene".
//
// Elements (besides SceneBase's): "GameName" (Image), "WordPart", "WordText" (Label),
// "GameButton" (Image and Button), "GameBtnText" (Label), "TestPart" (optional).
class LoadScene : public SceneBase {
public:
    static LoadScene* instance;
    static constexpr int32_t DailyRewardLevel = 9;
    // When the entrance's last tween ends, measured from its start.
    static constexpr float EntranceSeconds = 0.7f;
    static constexpr float ExitSeconds = 0.7f;

    ImageView* GameName = nullptr;
    NodeRef WordPart;
    Label* WordText = nullptr;
    ImageView* GameButton = nullptr;
    Label* GameBtnText = nullptr;
    NodeRef TestPart;
    bool isCanClick = false;

    ~LoadScene() override;

    void InitSceneShow() override;
    void ShowSceneAnimation();
    void OnStartButtonClick();

    // "<size=60>c</size>\n" + label below 1000, "<size=55>..." from 1000 on.
    static std::string BrillianceText(int32_t count, std::string_view label);

    void Awake() override;
    void Start() override;

protected:
    bool HasOwnSteps() const override { return true; }

private:
    void EntranceEnd();
    void ShowLogo();
    // Spells the language's word for "word" on the decorative tiles ("Decor/Tile*/Letter").
    void ShowTileWord(const std::string& word);
    bool IsLastLevel() const;
};

}  // namespace lp
