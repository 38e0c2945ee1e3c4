#include "screens/LoadScene.h"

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
#include "platform/SpriteRegistry.h"
#include "screens/AudioManager.h"
#include "screens/Look.h"
#include "screens/SceneServices.h"
#include "screens/ScreenMotion.h"

namespace lp {

namespace {

int32_t CurrentLevelNumber() {
    return DataManager::instance != nullptr ? DataManager::instance->GetCurrentLevel() : 1;
}

AnalyticsFields LevelFields() {
    return AnalyticsFields{{"levelId", static_cast<int64_t>(CurrentLevelNumber())}};
}

const AllTextData* Texts() {
    if (LanguageManager::instance == nullptr || LanguageManager::instance->CountryData == nullptr) {
        return nullptr;
    }
    return &LanguageManager::instance->CountryData->TextData;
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
    TestPart = root.FindDeep("TestPart");
    Bind<Button>(root, "GameButton").AddListener([this] { OnStartButtonClick(); });
    RegisterTipDump();
    if (DataManager::instance == nullptr) {
        if (SceneServices::Current().EnsureDataManager) {
            SceneServices::Current().EnsureDataManager();
        } else {
            LogWarning("start screen: no DataManager and no way to create one");
        }
    }
}

void LoadScene::Start() {
    Instance = this;
    isCanClick = false;
    DataManager* data = DataManager::instance;
    if (data != nullptr) {
        data->InitGameInfo();
    }
    ShowLogo();
    const AllTextData* texts = Texts();
    const int32_t brilliance = data != nullptr ? data->GetBrillianceCount() : 0;
    WordText->SetText(BrillianceText(brilliance, texts != nullptr ? texts->Game_BRILLIANCE : ""));
    GameBtnText->SetText((texts != nullptr ? texts->Game_Level : std::string()) + " " +
                         std::to_string(CurrentLevelNumber()));
    InitSceneShow();
    ShowSceneAnimation();
    const SceneServices& services = SceneServices::Current();
    if (services.ShowBanner) {
        services.ShowBanner();
    }
    if (TestPart) {
        TestPart->SetActive(false);
    }
    services.LogEvent("login:open", LevelFields());
}

void LoadScene::ShowLogo() {
    if (LanguageManager::instance == nullptr || LanguageManager::instance->CountryData == nullptr) {
        return;
    }
    const auto& file = LanguageManager::instance->CountryData->LOGOImage;
    std::string error;
    const Image* image = ImageLibrary::Instance().Load(file.string(), error);
    if (image == nullptr) {
        LogWarning("start screen: logo not shown: " + error);
        return;
    }
    Sprite sprite;
    sprite.image = image;
    GameName->SetSprite(sprite);
    GameName->SetNativeSize();
}

bool LoadScene::IsLastLevel() const {
    const DataManager* data = DataManager::instance;
    if (data == nullptr) {
        return false;
    }
    return data->GetCurrentLevel() >= static_cast<int32_t>(data->GetWordData().LevelGrids.size());
}

void LoadScene::InitSceneShow() {
    const SceneServices& services = SceneServices::Current();
    if (services.InitHeadManager) {
        services.InitHeadManager(*this);
    }
    // The theme's system colour and background come with the themes; until then the look's.
    GameButton->color = Look::Accent;
    if (const Sprite* back = SpriteRegistry::Instance().Find("LookBackground")) {
        BackImage->SetSprite(*back);
    }
    Node& background = BackImage->GetNode();
    for (size_t i = 0; i < background.ChildCount(); ++i) {
        background.Child(i).SetActive(false);
    }
}

void LoadScene::ShowSceneAnimation() {
    DataManager* data = DataManager::instance;
    if (data != nullptr && !data->isEnterGame) {
        Node& setting = *SettingButton;
        const Vec2 place = setting.localPosition;
        setting.localPosition.x -= 100.0f;
        PlayLocalMove(setting, place, 0.3f);
        ThemeButton->scale = Vec2{0.0f, 0.0f};
        PlayScaleSteps(*ThemeButton, {{1.0f, 0.3f}});
        if (IsLastLevel()) {
            if (const AllTextData* texts = Texts()) {
                ShowTips(texts->Game_LastLevel);
            }
        }
    }
    Node& logo = GameName->GetNode();
    Node& button = GameButton->GetNode();
    logo.scale = WordPart->scale = button.scale = Vec2{0.0f, 0.0f};
    AudioManager::Get().PlayAudioEffect(AudioEffect::EnterHome);
    PlayScaleSteps(logo, {{1.1f, 0.3f}, {1.0f, 0.2f}});
    PlayScaleSteps(*WordPart, {{0.0f, 0.1f}, {1.1f, 0.3f}, {1.0f, 0.2f}});
    PlayScaleSteps(button, {{0.0f, 0.2f}, {1.1f, 0.3f}, {1.0f, 0.2f}}, [this] { EntranceEnd(); });
}

void LoadScene::EntranceEnd() {
    isCanClick = true;
    DataManager* data = DataManager::instance;
    if (data == nullptr || data->GetCurrentLevel() < DailyRewardLevel) {
        return;
    }
    if (!data->GetTodayIsRewarded() && data->isEnterGame) {
        data->GetGameIsShowReward();
        const SceneServices& services = SceneServices::Current();
        if (services.OpenDailyReward) {
            AudioManager::Get().PlayAudioEffect(AudioEffect::DialogIn);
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
    AudioManager::Get().PlayAudioEffect(AudioEffect::Button);
    SceneServices::Current().LogEvent("login:click:start", LevelFields());
    if (IsLastLevel()) {
        if (const AllTextData* texts = Texts()) {
            ShowTips(texts->Game_LastLevel);
        }
        return;
    }
    isCanClick = false;
    Node& setting = *SettingButton;
    PlayLocalMove(setting, setting.localPosition - Vec2{100.0f, 0.0f}, 0.3f,
                  [setting = NodeRef(setting)] {
                      if (setting) {
                          PlayScaleSteps(*setting, {{1.0f, 0.2f}});
                      }
                  });
    PlayScaleSteps(*ThemeButton, {{0.0f, 0.3f}});
    PlayScaleSteps(GameName->GetNode(), {{1.1f, 0.2f}, {0.0f, 0.3f}});
    PlayScaleSteps(*WordPart, {{1.0f, 0.1f}, {1.1f, 0.2f}, {0.0f, 0.3f}});
    PlayScaleSteps(GameButton->GetNode(), {{1.0f, 0.2f}, {1.1f, 0.2f}, {0.0f, 0.3f}}, [] {
        if (DataManager::instance != nullptr) {
            DataManager::instance->isEnterGame = false;
        }
        SceneServices::Current().Load("GameScene");
    });
}

}  // namespace lp
