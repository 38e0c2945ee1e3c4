/*
 * Puts the level screen together when its tree is made: it adds the game, board, tracing and
 * tutorial components to the tree's nodes and links them through pointers and callbacks.
 * GameSceneBoardHost stands between the game and the board, so the grid and the tracing reach the
 * game through it. The same set-up registers callbacks that turn the live components into JSON for
 * the automation dump. The sprites are registered separately and earlier, since layouts refer to
 * them by name.
 */
#include "app/GameScreen.h"

#include "app/AppContext.h"
#include "app/RunLongObjects.h"
#include "app/ScreenSetups.h"
#include "board/BoardEffect.h"
#include "board/GridController.h"
#include "board/GuideArt.h"
#include "board/GuideController.h"
#include "board/LinkController.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "data/LevelRecordsJson.h"
#include "platform/AnalyticsDispatch.h"
#include "platform/Bind.h"
#include "platform/DumpSources.h"
#include "platform/Image.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/LayoutError.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/SpriteRegistry.h"
#include "play/GameController.h"
#include "play/GameSceneBoardHost.h"
#include "play/PlayIcons.h"
#include "screens/AudioManager.h"
#include "screens/ColorManager.h"
#include "screens/RatePanel.h"

namespace lp {

namespace {

Json BoardJson(const GridController& grid) {
    Json cells = Json::array();
    for (const GridLetter* cell : grid.GridLetters) {
        // LetterPos holds floats; the casts turn them into the whole column and row that the
        // lookup and the x and y entries use.
        const std::optional<Vec2> centre = grid.CellWorldCentre(
            static_cast<int>(cell->LetterPos.x), static_cast<int>(cell->LetterPos.y));
        Json entry = Json::object();
        entry["x"] = static_cast<int>(cell->LetterPos.x);
        entry["y"] = static_cast<int>(cell->LetterPos.y);
        // A cell without a known centre still gets cx and cy, as 0, so each entry has the same
        // keys.
        entry["cx"] = centre ? centre->x : 0.0f;
        entry["cy"] = centre ? centre->y : 0.0f;
        entry["letter"] = cell->Letter;
        entry["isNull"] = cell->isNull;
        entry["isLink"] = cell->isLink;
        entry["isMagic"] = cell->isMagic;
        entry["isFinish"] = cell->isFinish;
        entry["isGuide"] = cell->isGuide;
        cells.push_back(std::move(entry));
    }
    Json board = Json::object();
    board["cells"] = std::move(cells);
    return board;
}

// A label's text while it shows, else null.
Json ShownText(Label* label) {
    // The whole parent chain counts: a label that is active itself but sits under a hidden part
    // gives null, as a missing label does.
    if (label == nullptr || !label->GetNode().ActiveInHierarchy()) {
        return nullptr;
    }
    return label->PlainText();
}

// Each booster button: whether it shows, and its count, price and free labels as they read.
Json BoostersJson(const GameController& game) {
    struct Entry {
        const char* name;
        // Position in game.BottomButtons, which is unrelated to the order of this table.
        size_t button;
        Label* count;
        Label* gold;
        Label* free;
    };
    const Entry entries[] = {
        {"Refresh", 4, game.RefreshCount, game.RefreshGold, game.RefreshFree},
        {"Magic", 3, game.MagicCount, game.MagicGold, game.MagicFree},
        {"Brush", 2, game.BurshCount, game.BurshGold, game.BurshFree},
    };
    Json boosters = Json::object();
    for (const Entry& entry : entries) {
        // A layout with fewer buttons loses only the boosters it lacks: with 4 buttons the last
        // index is 3, so Refresh (4) is left out while Magic (3) and Brush (2) are still reported.
        if (game.BottomButtons.size() <= entry.button) {
            continue;
        }
        Json button = Json::object();
        button["shown"] = game.BottomButtons[entry.button]->GetNode().ActiveInHierarchy();
        button["count"] = ShownText(entry.count);
        button["price"] = ShownText(entry.gold);
        button["free"] = ShownText(entry.free);
        boosters[entry.name] = std::move(button);
    }
    return boosters;
}

// The tutorial overlay on GuidePart: the level screen shows its steps, the tracing hides and
// restarts its hand pointer, and a message step's button ends the step.
void AttachGuide(Node& tree, AppContext& app, GameController& game, GameSceneBoardHost& host,
                 GridController& grid) {
    GuideServices services;
    LanguageManager* languages = &app.runLong->Languages();
    // CountryData is read on each call instead of being captured once, so the guide follows a
    // change of language data and gets null while there is none.
    services.Texts = [languages]() -> const AllTextData* {
        return languages->CountryData != nullptr ? &languages->CountryData->TextData : nullptr;
    };
    services.SystemColor = [] { return ColorManager::Current().GetCurrentSystemColor(); };
    services.EndGuide = [&game] { game.isGuide = false; };
    services.PlayButtonSound = [] { AudioManager::Get().PlayAudioEffect(AudioEffect::Button); };
    GuideController& guide = Bind(tree, "GuidePart").AddComponent<GuideController>(services);
    guide.board = &grid;
    host.guide = &guide;
    // Captures game and guide by reference, which holds because both are components inside this
    // screen's tree. The title is read when a step is shown, not now, so it belongs to the level
    // loaded at that moment.
    game.ShowGuideStep = [&game, &guide](std::string_view step, const WordInfo* word) {
        std::string title;
        // Level data, its info and the title can each be absent; the step is then shown with an
        // empty title.
        if (game.LevelData != nullptr && game.LevelData->LevelInfo &&
            game.LevelData->LevelInfo->LevelTitle) {
            title = *game.LevelData->LevelInfo->LevelTitle;
        }
        guide.ShowStep(step, word, title);
    };
    // A booster or the extra-word button used in its step ends the step.
    game.HideGuideStep = [&guide] { guide.HideAllPart(); };
    // The level screen hides every part and then the overlay when it starts.
    guide.HideAllPart();

    // The tutorial step on screen ("L1W1", ...), null when none.
    app.dump.Set(
        "guide",
        [&guide]() -> Json {
            const std::string_view step = guide.ActiveStep();
            return step.empty() ? Json() : Json(std::string(step));
        },
        &tree);
}

// The order follows the dependencies: the host is built on the game, the grid and the tracing
// point to the host, and the guide needs game, host and grid. A component added before the ones it
// refers to would have nothing to point at.
void SetUpGameScene(Node& tree, AppContext& app) {
    GameServices gameServices;
    gameServices.Data = &app.runLong->Data();
    gameServices.Analytics = &app.runLong->Analytics();
    gameServices.Random = &app.random;
    GameController& game = tree.AddComponent<GameController>(gameServices);
    GameSceneBoardHost& host = tree.AddComponent<GameSceneBoardHost>(game);

    Node& gridNode = Bind(tree, "WordGridPart");
    GridController& grid = gridNode.AddComponent<GridController>();
    grid.host = &host;
    grid.GridParent = &Bind(gridNode, "GridParent");
    grid.ExtraLetterParent = &Bind(tree, "ExtraLetterParent");
    grid.RefreshEffect = &Bind(gridNode, "RefreshEffect");
    // The re-layout's glow flashes over the board once and hides, as the cells' effects do.
    BoardEffect& refreshFlash = grid.RefreshEffect->AddComponent<BoardEffect>();
    refreshFlash.duration = 0.6f;
    refreshFlash.endScale = 1.1f;
    refreshFlash.startAlpha = 0.4f;
    LinkController& link = gridNode.AddComponent<LinkController>();
    link.board = &grid;
    link.host = &host;
    AttachGuide(tree, app, game, host, grid);
    // Returns whether the panel came up. On false no panel is open to run the closing callback, so
    // the caller must not wait for it.
    game.OpenRatePanel = [panelParent = NodeRef(Bind(tree, "PanelParent"))] {
        // The callback outlives this function, so the parent is kept as a NodeRef and tested on
        // each call in case the node is gone.
        if (!panelParent) {
            return false;
        }
        try {
            RatePanel::Open(*panelParent, [] {
                // Goes through the instance pointer instead of capturing grid, so a panel that
                // closes when there is no board does nothing. Only the Panel reason is released
                // here.
                if (GridController::instance != nullptr) {
                    GridController::instance->isCanLink.Release(BoardInputReason::Panel);
                }
            });
        } catch (const LayoutError& error) {
            LogError(std::string("level screen: the rating panel cannot be made: ") + error.what());
            return false;
        }
        return true;
    };

    DumpSources& dump = app.dump;
    // The sources below read the components each time they are called, so a dump shows the state
    // at that moment and not the one at set-up.
    dump.Set(
        "isCanLink", [&grid]() -> Json { return grid.isCanLink.IsOn(); }, &tree);
    dump.Set(
        "isGuide", [&game]() -> Json { return game.isGuide; }, &tree);
    dump.Set(
        "board", [&grid]() -> Json { return BoardJson(grid); }, &tree);
    dump.Set(
        "boosters", [&game]() -> Json { return BoostersJson(game); }, &tree);
    dump.Set(
        "hint",
        [&game]() -> Json {
            // Text appears only when both the hint's part and its label show; otherwise the value
            // is null.
            return game.BurshWordPart != nullptr && game.BurshWordPart->ActiveInHierarchy()
                       ? ShownText(game.BurshWordText)
                       : Json(nullptr);
        },
        &tree);
    // Uses the same lookup that fills cx and cy in the board dump, so a cell located for tracing
    // matches its dumped centre.
    dump.SetCellLocator([&grid](int x, int y) { return grid.CellWorldCentre(x, y); }, &tree);
}

}  // namespace

void RegisterPlaySprites() {
    SpriteRegistry& sprites = SpriteRegistry::Instance();
    ImageLibrary& images = ImageLibrary::Instance();
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    {
        const Image* image = images.Add("play/PlayBar", MakeRoundedRectImage(96, 96, 44.0f, white));
        Sprite sprite;
        sprite.image = image;
        sprite.size = Vec2{96.0f, 96.0f};
        // A border of 46 is 2 more than the corner radius of 44, so the round corners lie wholly
        // within the borders, and 96 - 2 * 46 = 4 is left between them.
        for (float& border : sprite.border) {
            border = 46.0f;
        }
        sprites.Add("PlayBar", sprite);
    }
    {
        const Image* image = images.Add("play/PlayRing", MakeSoftCircleImage(128, white, 0.04f));
        Sprite sprite;
        sprite.image = image;
        sprite.size = Vec2{128.0f, 128.0f};
        sprites.Add("PlayRing", sprite);
    }
    // The image is stored under "play/" plus the name and the sprite under the bare name, which is
    // what layouts use. The sprite keeps the pointer returned by Add, because the unique_ptr has
    // been moved away. The size of 96 matches the 96 passed to the icon makers below.
    const auto addIcon = [&](const std::string& name, std::unique_ptr<Image> image) {
        const Image* kept = images.Add("play/" + name, std::move(image));
        Sprite sprite;
        sprite.image = kept;
        sprite.size = Vec2{96.0f, 96.0f};
        sprites.Add(name, sprite);
    };
    addIcon("PlayIconRefresh", MakeRefreshIcon(96));
    addIcon("PlayIconBrush", MakeBrushIcon(96));
    addIcon("PlayIconVideo", MakeVideoIcon(96));
    RegisterGuideSprites(sprites, images);
}

// The sprites are made at once, while SetUpGameScene is only handed over here, to run when there
// is a "GameScene" tree to fill.
void RegisterGameScreen(ScreenSetups& setups) {
    RegisterPlaySprites();
    setups.Add("GameScene", SetUpGameScene);
}

}  // namespace lp
