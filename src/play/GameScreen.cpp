/*
 * Builds the playable level screen on its layout tree and supplies the generated sprites for it.
 * Registration makes the sprites first and then stores the set-up function under the scene's name.
 * When the set-up runs, it prepares the shared services, adds the controller, then the host that
 * refers to it, and last the board and tracing components that talk through the host. The dump
 * getters read these live components, so a dump shows the state at the time it is taken.
 */
#include "play/GameScreen.h"

#include "app/AppContext.h"
#include "app/DumpSources.h"
#include "app/ScreenSetups.h"
#include "board/GridController.h"
#include "board/LinkController.h"
#include "data/DataManager.h"
#include "data/LevelRecordsJson.h"
#include "platform/Bind.h"
#include "platform/Image.h"
#include "platform/Node.h"
#include "platform/SpriteRegistry.h"
#include "play/GameController.h"
#include "play/GameSceneBoardHost.h"
#include "play/PlayIcons.h"
#include "screens/SceneServices.h"

namespace lp {

namespace {

Json BoardJson(const GridController& grid) {
    Json cells = Json::array();
    for (const GridLetter* cell : grid.GridLetters) {
        // The centre is optional. A cell without one is still listed, with 0 for both cx and cy.
        const std::optional<Vec2> centre = grid.CellWorldCentre(
            static_cast<int>(cell->LetterPos.x), static_cast<int>(cell->LetterPos.y));
        Json entry = Json::object();
        entry["x"] = static_cast<int>(cell->LetterPos.x);
        entry["y"] = static_cast<int>(cell->LetterPos.y);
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

void SetUpGameScene(Node& tree, AppContext& app) {
    SceneServices& services = SceneServices::Current();
    // Preferences that are already set are kept; the application's own are a fallback.
    if (services.Prefs == nullptr) {
        services.Prefs = &app.prefs;
    }
    if (services.EnsureDataManager) {
        services.EnsureDataManager();
    }
    GameServices gameServices;
    gameServices.Random = &app.random;
    GameController& game = tree.AddComponent<GameController>(gameServices);
    // The host stores a reference to the controller, so the controller has to exist first. No
    // store is passed, which leaves the host to find it through SceneServices.
    GameSceneBoardHost& host = tree.AddComponent<GameSceneBoardHost>(game);

    Node& gridNode = Bind(tree, "WordGridPart");
    GridController& grid = gridNode.AddComponent<GridController>();
    grid.host = &host;
    grid.GridParent = &Bind(gridNode, "GridParent");
    grid.ExtraLetterParent = &Bind(tree, "ExtraLetterParent");
    grid.RefreshEffect = &Bind(gridNode, "RefreshEffect");
    LinkController& link = gridNode.AddComponent<LinkController>();
    link.board = &grid;
    link.host = &host;

    DumpSources& dump = app.dump;
    // The getters capture references to components on this tree and must not run after it is gone;
    // the tree is handed over with each of them.
    dump.Set(
        "isCanLink", [&grid]() -> Json { return grid.isCanLink; }, &tree);
    dump.Set(
        "isGuide", [&game]() -> Json { return game.isGuide; }, &tree);
    dump.Set(
        "board", [&grid]() -> Json { return BoardJson(grid); }, &tree);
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
        // Borders of 46 on a 96-unit sprite leave 96 - 2 * 46 = 4 units between opposite sides.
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
    // The image goes to the library under a "play/" prefix and the sprite to the registry under
    // the bare name. The library takes ownership; the sprite keeps the pointer that Add returns.
    // The sprite size of 96 matches the size passed to the icon makers below.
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
}

void RegisterGameScreen(ScreenSetups& setups) {
    RegisterPlaySprites();
    setups.Add("GameScene", SetUpGameScene);
}

}  // namespace lp
