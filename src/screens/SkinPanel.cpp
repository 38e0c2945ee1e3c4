/*
 * Builds the theme panel from its templates, fills three rows with one tile per catalogue entry
 * and keeps each row scrolled to the theme in use. Open finds or makes the panel, has it bound,
 * and runs InitSkinPanelInfo, which redraws the tiles through SkinManager and then places the rows
 * from the ids ColorManager holds. Binding must come before drawing, because drawing uses the
 * bound elements directly. Each update also draws a portion of the current background ahead of
 * time, and closing hands control back through CloseEvent.
 */
#include "screens/SkinPanel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/AlphaGroup.h"
#include "platform/Bind.h"
#include "platform/DumpSources.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Layout.h"
#include "platform/ScrollView.h"
#include "platform/SpriteRegistry.h"
#include "platform/TweenSequence.h"
#include "platform/UiTweens.h"
#include "screens/AudioManager.h"
#include "screens/ColorManager.h"
#include "screens/PanelSupport.h"
#include "screens/SceneBase.h"
#include "screens/SceneServices.h"
#include "screens/SkinManager.h"
#include "screens/ThemeArt.h"
#include "screens/ThemeLook.h"

namespace lp {

namespace {

// Indexed by row, then by part: the content node, its left arrow, its right arrow.
constexpr const char* RowNames[3][3] = {{"GroupContent", "GroupLeft", "GroupRight"},
                                        {"BgContent", "BgLeft", "BgRight"},
                                        {"EffectContent", "EffectLeft", "EffectRight"}};
// How far above its tile the balloon appears.
constexpr float TipsAboveTile = 120.0f;

TweenManager& Tweens(const Node& node) {
    return node.GetEngine().Tweens();
}

}  // namespace

// The last two digits of an id give the tile's place n in its row, counted from 1. With 10 tiles
// and a chosen id ending in 05, start is 3 and the content goes to -558, which shows tiles 4 to 6.
float SkinRowContentX(int row, int tileCount, int skinId, int bgId, int effectId) {
    int n = 0;
    // A group theme leaves both custom rows at n = 0, and a custom one leaves the group row there.
    // The clamp below turns the resulting -2 into 0, so such a row rests at its left end.
    if (skinId >= 301) {
        n = row == 0 ? skinId % 100 : 0;
    } else if (row == 1) {
        n = bgId % 100;
    } else if (row == 2) {
        n = effectId % 100;
    }
    // The first cell in view: the one before the chosen tile's, within the row's ends.
    const int lastStart = std::max(tileCount - SkinPanel::VisibleTiles, 0);
    // std::clamp needs its bounds in order, which is why lastStart is held at 0 or more: two tiles
    // would give -1.
    const int start = std::clamp(n - 2, 0, lastStart);
    return -SkinPanel::TileSpacing * static_cast<float>(start);
}

SkinPanel* SkinPanel::instance = nullptr;

SkinPanel& SkinPanel::Open(Node& panelParent, std::function<void()> closeEvent) {
    SkinPanel* panel = nullptr;
    // A panel made earlier stays under this parent by name, so its tiles and bindings are reused.
    if (Node* existing = panelParent.Find("SkinPanel")) {
        panel = existing->GetComponent<SkinPanel>();
    }
    if (panel == nullptr) {
        Node& node = LayoutLibrary::Instance().InstantiateTemplate(TemplateName, panelParent);
        node.SetName("SkinPanel");
        panel = &node.AddComponent<SkinPanel>();
        // InitSkinPanelInfo below needs the elements, so they are bound here whether or not Awake
        // has run; the bound flag makes a second call return at once.
        panel->BindElements();
    }
    // Replaced on every opening, so opening without a closeEvent drops the previous one.
    panel->CloseEvent = std::move(closeEvent);
    panel->GetNode().SetAsLastSibling();
    panel->InitSkinPanelInfo(true, 0);
    return *panel;
}

SkinPanel::~SkinPanel() {
    // Only the registered panel clears the pointer, so the end of an older panel leaves a newer
    // one registered.
    if (instance == this) {
        instance = nullptr;
    }
}

void SkinPanel::Awake() {
    instance = this;
    BindElements();
}

void SkinPanel::Update(float /*dt*/) {
    const ColorManager& colors = ColorManager::Current();
    if (const ThemeBackground* background =
            colors.Catalogue().FindBackground(colors.GetCurrentBgId())) {
        // At 64 rows a frame the 1280 rows take 20 frames; once the picture is in the library the
        // call returns straight away.
        PrepareThemeBackground(*background, PictureRowsPerFrame);
    }
}

void SkinPanel::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void SkinPanel::BindElements() {
    if (bound) {
        return;
    }
    Node& root = GetNode();
    BindPanel();
    TitleImage = &Bind<ImageView>(root, "TitleImage");
    TitleText = &Bind<Label>(root, "TitleText");
    GroupText = &Bind<Label>(root, "GroupText");
    CustomText = &Bind<Label>(root, "CustomText");
    ThemeTipsObj = &Bind(root, "ThemeTipsObj");
    ThemeTipsText = &Bind<Label>(root, "ThemeTipsText");
    RegisterThemePanelSprites();
    // Relies on the registration just above, as the result of Find is dereferenced directly.
    LockSprites = *SpriteRegistry::Instance().Find("ThemeLock");
    CheckedSprites = *SpriteRegistry::Instance().Find("ThemeCheck");
    for (int row = 0; row < 3; ++row) {
        Node& content = Bind(root, RowNames[row][0]);
        SkinContents[row] = &content;
        SkinRows[row] = content.Parent()->GetComponent<ScrollView>();
        // Without a scroll view on the content's parent, the one bound under the content's own
        // name is used.
        if (SkinRows[row] == nullptr) {
            SkinRows[row] = &Bind<ScrollView>(root, RowNames[row][0]);
        }
        BindClick(root, RowNames[row][1], [this, row] { OnArrowButtonClick(row, true); });
        BindClick(root, RowNames[row][2], [this, row] { OnArrowButtonClick(row, false); });
    }
    BindClick(root, "SkinCloseButton", [this] { OnCloseButtonClick(); });
    BuildTiles();
    if (SceneServices::Of(GetNode()).Dump != nullptr) {
        SceneServices::Of(GetNode()).Dump->Set(
            "skinRows",
            [this]() -> Json {
                if (!GetNode().ActiveInHierarchy()) {
                    return nullptr;
                }
                const auto rows = RowPositions();
                return Json::array({rows[0], rows[1], rows[2]});
            },
            &GetNode());
    }
    bound = true;
}

void SkinPanel::BuildTiles() {
    const ThemeCatalogue& catalogue = ColorManager::Current().Catalogue();
    RegisterThemeIcons(catalogue);
    // A copy is sorted, which leaves the order of the shared catalogue alone.
    std::vector<SkinInfo> tiles = catalogue.SkinInfos;
    std::sort(tiles.begin(), tiles.end(),
              [](const SkinInfo& a, const SkinInfo& b) { return a.SkinId < b.SkinId; });
    std::array<int, 3> counts{};
    for (const SkinInfo& info : tiles) {
        // The result is used as an array index, so SkinPartIndex has to give 0, 1 or 2 for every
        // catalogue id.
        ++counts[SkinPartIndex(info.SkinId)];
    }
    // Each content is exactly its tiles' cells (at least the view's width), placed from its left
    // edge, so both of its ends meet the view's edges on a cell edge.
    for (int row = 0; row < 3; ++row) {
        Node& content = *SkinContents[row];
        content.size.x = TileSpacing * static_cast<float>(std::max(counts[row], VisibleTiles));
    }
    LayoutLibrary& layouts = LayoutLibrary::Instance();
    std::array<int, 3> placed{};
    for (const SkinInfo& info : tiles) {
        const int row = SkinPartIndex(info.SkinId);
        Node& content = *SkinContents[row];
        Node& tile = layouts.InstantiateTemplate(TileTemplateName, content);
        tile.SetName("Skin" + std::to_string(info.SkinId));
        // Positions are measured from the content's centre, hence the separate counting pass that
        // fixes the width first. Five tiles make it 930 wide and stand at -372, -186, 0, 186 and
        // 372.
        tile.localPosition.x =
            -content.size.x * 0.5f + TileSpacing * (static_cast<float>(placed[row]) + 0.5f);
        ++placed[row];
        SkinGoodsObjs.push_back(&tile.AddComponent<SkinManager>(*this, info.SkinId));
    }
}

int SkinPanel::TileCount(int row) const {
    return static_cast<int>(SkinContents[row] ? SkinContents[row]->ChildCount() : 0);
}

float SkinPanel::GetContentXValue(int index) const {
    const ColorManager& colors = ColorManager::Current();
    return SkinRowContentX(index, TileCount(index), colors.GetCurrentSkinId(),
                           colors.GetCurrentBgId(), colors.GetCurrentEffectId());
}

std::array<float, 3> SkinPanel::RowPositions() const {
    std::array<float, 3> rows{};
    for (int row = 0; row < 3; ++row) {
        rows[row] = SkinRows[row] != nullptr ? SkinRows[row]->ContentX() : 0.0f;
    }
    return rows;
}

void SkinPanel::InitSkinPanelInfo(bool isInit, int changeindex) {
    ThemeTipsObj->SetActive(false);
    TintWithThemeColor(TitleImage);
    for (SkinManager* tile : SkinGoodsObjs) {
        tile->InitSkinInfo();
    }
    TitleText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Skin_PanelTitle));
    GroupText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Skin_PanelGroup));
    CustomText->SetText(CurrentText(SceneServices::Of(GetNode()), &AllTextData::Skin_PanelCustom));
    std::array<float, 3> xs{};
    for (int row = 0; row < 3; ++row) {
        // Read after the tiles are refreshed, so the rows follow the ids as they stand then.
        xs[row] = GetContentXValue(row);
    }
    if (isInit) {
        for (int row = 0; row < 3; ++row) {
            SkinRows[row]->StopMovement();
            SkinRows[row]->SetContentX(xs[row]);
            SkinRows[row]->horizontal = false;
        }
        // The panel may be gone by the time the opening animation ends, so the callback holds a
        // weak reference and does nothing in that case.
        const WeakRef<SkinPanel> self(*this);
        ShowPanelEvent([self] {
            if (SkinPanel* panel = self.Get()) {
                for (ScrollView* row : panel->SkinRows) {
                    row->horizontal = true;
                }
            }
        });
        return;
    }
    for (int row = 0; row < 3; ++row) {
        SkinRows[row]->StopMovement();
        // The other rows are set without a glide, but they still need it: taking a group theme,
        // for example, sends both custom rows back to their left end.
        if (row == changeindex) {
            ContentXTo(*SkinRows[row], xs[row], RowMoveSeconds);
        } else {
            SkinRows[row]->SetContentX(xs[row]);
        }
    }
}

void SkinPanel::OnArrowButtonClick(int row, bool left) {
    if (row < 0 || row > 2) {
        return;
    }
    ScrollView& view = *SkinRows[row];
    view.StopMovement();
    // Showing an earlier tile moves the content right, so left adds a cell. From -250 the nearest
    // edge is -1, and the row goes to 0 for left or to -372 for right.
    const float cell = std::round(view.ContentX() / TileSpacing) + (left ? 1.0f : -1.0f);
    view.SetContentX(cell * TileSpacing);
}

void SkinPanel::ShowThemeTipsObject(Node& goods, std::string tipstext,
                                    std::function<void()> overEvent) {
    Node& tips = *ThemeTipsObj;
    ThemeTipsText->SetText(tipstext);
    tips.SetActive(true);
    // Stops a tip that is still playing, which would otherwise keep changing the balloon set up
    // below.
    Tweens(tips).KillTweens(tips);
    // Set before the world position is read, so the balloon stays centred across its parent and
    // takes only its height from the tile.
    tips.localPosition.x = 0.0f;
    const Vec2 world = tips.WorldPosition();
    tips.SetWorldPosition(Vec2{world.x, goods.WorldPosition().y + TipsAboveTile});
    if (auto* group = tips.GetComponent<AlphaGroup>()) {
        // An earlier tip may have left the balloon faded out.
        group->SetAlpha(1.0f);
    }
    tips.scale = Vec2{0.0f, 0.0f};
    // The tip pops in, holds, then fades while it rises; overEvent when it is up.
    TweenSequence tip;
    // The second step to 1.0 changes nothing and serves as the hold. The callback takes no time in
    // the sequence, so fade and rise both start at 0.7 s; overEvent comes at 1.1 s and the fade
    // ends at 1.2 s.
    tip.Append(tips, step::ScaleTo(1.1f, 0.3f))
        .Append(tips, step::ScaleTo(1.0f, 0.2f))
        .Append(tips, step::ScaleTo(1.0f, 0.2f))
        .AppendCallback([ref = NodeRef(tips)] {
            if (auto* group = ref ? ref->GetComponent<AlphaGroup>() : nullptr) {
                FadeTo(*group, 0.0f, 0.5f);
            }
        })
        .Append(tips,
                [](TweenManager& t, Node& n) -> Tween& {
                    return t.LocalMoveTo(n, n.localPosition + Vec2{0.0f, 40.0f}, 0.4f);
                })
        .AppendCallback(std::move(overEvent));
    std::move(tip).Play(Tweens(tips), tips);
}

void SkinPanel::OnCloseButtonClick() {
    SceneServices::Of(GetNode()).LogEvent("theme:click:close", AnalyticsFields{});
    if (SceneBase::Instance != nullptr) {
        SceneBase::Instance->InitSceneShow();
    }
    // Runs before the panel is hidden, and stays stored until the next Open replaces it.
    if (CloseEvent) {
        CloseEvent();
    }
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(AudioEffect::DialogOut);
    HidePanel();
}

}  // namespace lp
