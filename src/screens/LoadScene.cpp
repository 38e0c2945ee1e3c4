/*
 * Runs a start screen from its entrance to the hand-over to the level scene. Awake binds the
 * elements, then Start fills them from the data and language services and launches the entrance
 * tweens. isCanClick stays false until the button's entrance tween ends, and an accepted press
 * clears it again for the exit. The DataManager's isEnterGame flag carries state between visits:
 * it decides whether the side buttons animate in and whether the daily reward may be offered.
 */
#include "screens/LoadScene.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "platform/Bind.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "screens/AccessLook.h"
#include "screens/AudioManager.h"
#include "screens/SceneServices.h"
#include "screens/ScreenMotion.h"
#include "screens/ThemeLook.h"

namespace lp {

namespace {

int32_t CurrentLevelNumber(const SceneServices& services) {
    return services.Data != nullptr ? services.Data->GetCurrentLevel() : 1;
}

// Returns null when there is no language service or no current language, and callers then fall
// back to empty text or show no tip. The pointer refers into the current language's data, so fetch
// it afresh instead of storing it.
const AllTextData* Texts(const SceneServices& services) {
    if (services.Languages == nullptr || services.Languages->CountryData == nullptr) {
        return nullptr;
    }
    return &services.Languages->CountryData->TextData;
}

}  // namespace

LoadScene* LoadScene::instance = nullptr;

LoadScene::~LoadScene() {
    if (instance == this) {
        instance = nullptr;
    }
}

std::string LoadScene::BrillianceText(int32_t count, std::string_view label) {
    std::string text = count < 1000 ? "<size=60>" : "<size=55>";
    text += std::to_string(count);
    text += "</size>\n";
    text += label;
    return text;
}

void LoadScene::Awake() {
    instance = this;
    Node& root = GetNode();
    BindSceneBase(root);
    GameName = &Bind<ImageView>(root, "GameName");
    WordPart = &Bind(root, "WordPart");
    WordText = &Bind<Label>(root, "WordText");
    GameButton = &Bind<ImageView>(root, "GameButton");
    GameBtnText = &Bind<Label>(root, "GameBtnText");
    // Looked up with FindDeep because the element is optional; Start tests it before hiding it.
    TestPart = root.FindDeep("TestPart");
    Bind<Button>(root, "GameButton").AddListener([this] { OnStartButtonClick(); });
    if (SceneServices::Of(GetNode()).Data == nullptr) {
        LogWarning("start screen: no DataManager");
    }
}

void LoadScene::Start() {
    // This is the inherited pointer with a capital I, separate from the LoadScene pointer set in
    // Awake.
    Instance = this;
    isCanClick = false;
    DataManager* data = SceneServices::Of(GetNode()).Data;
    if (data != nullptr) {
        // Comes before the brilliance count and level number are read below, so the labels show
        // the values as they stand after it.
        data->InitGameInfo();
    }
    ShowLogo();
    const AllTextData* texts = Texts(SceneServices::Of(GetNode()));
    const int32_t brilliance = data != nullptr ? data->GetBrillianceCount() : 0;
    WordText->SetText(BrillianceText(brilliance, texts != nullptr ? texts->Game_BRILLIANCE : ""));
    GameBtnText->SetText((texts != nullptr ? texts->Game_Level : std::string()) + " " +
                         std::to_string(CurrentLevelNumber(SceneServices::Of(GetNode()))));
    ShowTileWord(texts != nullptr ? texts->Game_TileWord : std::string());
    InitSceneShow();
    ShowSceneAnimation();
    const SceneServices& services = SceneServices::Of(GetNode());
    if (services.ShowBanner) {
        services.ShowBanner();
    }
    if (TestPart) {
        TestPart->SetActive(false);
    }
    services.LogEvent("login:open", SceneServices::Of(GetNode()).LevelFields());
}

void LoadScene::ShowLogo() {
    // Without a current language, or when the image fails to load, GameName keeps the sprite it
    // already has.
    if (SceneServices::Of(GetNode()).Languages == nullptr ||
        SceneServices::Of(GetNode()).Languages->CountryData == nullptr) {
        return;
    }
    const auto& file = SceneServices::Of(GetNode()).Languages->CountryData->LOGOImage;
    std::string error;
    const Image* image = ImageLibrary::Instance().Load(file.string(), error);
    if (image == nullptr) {
        LogWarning("start screen: logo not shown: " + error);
        return;
    }
    Sprite sprite;
    sprite.image = image;
    GameName->SetSprite(sprite);
    // Has to follow SetSprite, since the native size is taken from the sprite in place.
    GameName->SetNativeSize();
}

void LoadScene::ShowTileWord(const std::string& word) {
    Node* decor = GetNode().FindDeep("Decor");
    if (decor == nullptr) {
        return;
    }
    std::vector<Node*> tiles;
    for (size_t i = 0; i < decor->ChildCount(); ++i) {
        Node& child = decor->Child(i);
        // Child order decides which tile gets which letter, so reordering the tiles below "Decor"
        // would scramble the word.
        if (child.Name().starts_with("Tile") && child.GetComponentInChildren<Label>(true)) {
            tiles.push_back(&child);
        }
    }
    // One tile a letter, upper-cased in the language's own case rules, spread across the
    // bottom of the screen; longer words get smaller tiles closer together.
    const std::u16string letters = ToUpper(ToUtf16(word));
    // Letters beyond the number of tiles are dropped, and tiles beyond the number of letters are
    // hidden below.
    const size_t count = std::min(letters.size(), tiles.size());
    // Five letters give 560 / 4 = 140 apart at full scale; eight give 560 / 7 = 80 and a scale of
    // 80 / 120, about 0.67. Shrinking starts at six letters, with a step of 112. For zero or one
    // letter the step is 0, which avoids dividing by zero, and the scale stays 1.
    const float step = count > 1 ? std::min(140.0f, 560.0f / static_cast<float>(count - 1)) : 0.0f;
    const float tileScale = std::min(1.0f, step > 0.0f ? step / 120.0f : 1.0f);
    for (size_t i = 0; i < tiles.size(); ++i) {
        Node& tile = *tiles[i];
        tile.SetActive(i < count);
        if (i >= count) {
            continue;
        }
        // Centres the row on x = 0: with five letters, tile 0 lands at (0 - 2) * 140 = -280 and
        // tile 4 at 280.
        tile.localPosition.x =
            (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * step;
        tile.scale = Vec2{tileScale, tileScale};
        tile.GetComponentInChildren<Label>(true)->SetText(ToUtf8(letters.substr(i, 1)));
    }
}

bool LoadScene::IsLastLevel() const {
    const DataManager* data = SceneServices::Of(GetNode()).Data;
    if (data == nullptr) {
        return false;
    }
    // Only a finished last level is refused: one left unfinished can still be played.
    return data->IsLanguageFinished();
}

void LoadScene::InitSceneShow() {
    ApplyContrastColors(GetNode());
    const SceneServices& services = SceneServices::Of(GetNode());
    // RegisterTopBar installs this hook, which has the top bar tint its buttons and refresh the
    // balance. It may be empty, so it is tested first.
    if (services.InitHeadManager) {
        services.InitHeadManager(*this);
    }
    TintWithThemeColor(GameButton);
    ApplyThemeBackground(*BackImage);
}

void LoadScene::ShowSceneAnimation() {
    DataManager* data = SceneServices::Of(GetNode()).Data;
    // The side buttons animate in only while isEnterGame is false, as the exit to a level leaves
    // it. The settings button's place is saved before it is shifted 100 to the left, so the tween
    // ends exactly where the layout put it.
    if (data != nullptr && !data->isEnterGame) {
        Node& setting = *SettingButton;
        const Vec2 place = setting.localPosition;
        setting.localPosition.x -= 100.0f;
        PlayLocalMove(setting, place, 0.3f);
        ThemeButton->scale = Vec2{0.0f, 0.0f};
        PlayScaleSteps(*ThemeButton, {{1.0f, 0.3f}});
        if (IsLastLevel()) {
            if (const AllTextData* texts = Texts(SceneServices::Of(GetNode()))) {
                ShowTips(texts->Game_LastLevel);
            }
        }
    }
    Node& logo = GameName->GetNode();
    Node& button = GameButton->GetNode();
    // Everything starts at scale zero, so nothing flashes at full size before its tween begins.
    logo.scale = WordPart->scale = button.scale = Vec2{0.0f, 0.0f};
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::EnterHome);
    PlayScaleSteps(logo, {{1.1f, 0.3f}, {1.0f, 0.2f}});
    // The first step, from zero to zero, serves as a delay. The logo finishes at 0.5 s, the word
    // part at 0.6 s and the button at 0.7 s, which is why EntranceEnd hangs on the button and
    // EntranceSeconds is 0.7. Change these together.
    PlayScaleSteps(*WordPart, {{0.0f, 0.1f}, {1.1f, 0.3f}, {1.0f, 0.2f}});
    PlayScaleSteps(button, {{0.0f, 0.2f}, {1.1f, 0.3f}, {1.0f, 0.2f}}, [this] { EntranceEnd(); });
}

void LoadScene::EntranceEnd() {
    // Opened ahead of the early returns below, so the button works without a DataManager and below
    // DailyRewardLevel too.
    isCanClick = true;
    DataManager* data = SceneServices::Of(GetNode()).Data;
    if (data == nullptr) {
        return;
    }
    // The first start screen after launch never offers the daily reward.
    const bool offerable = data->hasEnteredScreen;
    // Set after offerable has taken the old value and before the level check, so a visit below
    // level 9 counts as an entered screen as well.
    data->hasEnteredScreen = true;
    if (data->GetCurrentLevel() < DailyRewardLevel) {
        return;
    }
    // isEnterGame still holds its value from before this entrance, since it is set only at the
    // end. Arriving from a level, where the exit cleared it, therefore brings no offer.
    if (!data->GetTodayIsRewarded() && data->isEnterGame && offerable) {
        // The panel spends the once-only "shown" flag when it really shows.
        const SceneServices& services = SceneServices::Of(GetNode());
        if (services.OpenDailyReward) {
            SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogIn);
            services.OpenDailyReward(*PanelParent);
        } else {
            LogDebug("start screen: the daily reward panel is not part of this build yet");
        }
    }
    data->isEnterGame = true;
}

void LoadScene::OnStartButtonClick() {
    if (!isCanClick) {
        return;
    }
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::Button);
    SceneServices::Of(GetNode()).LogEvent("login:click:start",
                                          SceneServices::Of(GetNode()).LevelFields());
    // Returns before isCanClick is cleared, so the screen stays usable and another press shows the
    // tip again.
    if (IsLastLevel()) {
        if (const AllTextData* texts = Texts(SceneServices::Of(GetNode()))) {
            ShowTips(texts->Game_LastLevel);
        }
        return;
    }
    // Blocks a second press during the exit, which would start the tweens and the scene load
    // twice.
    isCanClick = false;
    Node& setting = *SettingButton;
    // The callback holds a NodeRef and tests it, because the node may be gone by the time the move
    // ends.
    PlayLocalMove(setting, setting.localPosition - Vec2{100.0f, 0.0f}, 0.3f,
                  [setting = NodeRef(setting)] {
                      if (setting) {
                          PlayScaleSteps(*setting, {{1.0f, 0.2f}});
                      }
                  });
    PlayScaleSteps(*ThemeButton, {{0.0f, 0.3f}});
    PlayScaleSteps(GameName->GetNode(), {{1.1f, 0.2f}, {0.0f, 0.3f}});
    PlayScaleSteps(*WordPart, {{1.0f, 0.1f}, {1.1f, 0.2f}, {0.0f, 0.3f}});
    // At 0.2 + 0.2 + 0.3 = 0.7 s this is the longest exit tween, matching ExitSeconds, so the load
    // waits for the others. isEnterGame is cleared before loading so that the next start screen
    // animates its side buttons in.
    PlayScaleSteps(GameButton->GetNode(), {{1.0f, 0.2f}, {1.1f, 0.2f}, {0.0f, 0.3f}}, [this] {
        if (SceneServices::Of(GetNode()).Data != nullptr) {
            SceneServices::Of(GetNode()).Data->isEnterGame = false;
        }
        SceneServices::Of(GetNode()).Load("GameScene");
    });
}

}  // namespace lp
