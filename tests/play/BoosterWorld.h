#pragma once

// The level screen with its board (GridController, LinkController and the game's board host) on
// the ten-level fixture, opened on a level and played to the point where the board takes input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/GridController.h"
#include "board/LinkController.h"
#include "data/LevelRecordsJson.h"
#include "platform/Bind.h"
#include "play/GameSceneBoardHost.h"
#include "play/LevelEndWorld.h"

namespace lp::test {

class BoosterWorld : public LevelEndWorld {
protected:
    // The store on `level` with the given found words, hint and booster counts, then the level
    // screen with its board, run until board input is on.
    void OpenBoard(int32_t level, const std::vector<std::string>& found = {},
                   const std::string& hint = {}, int drops = 1, int coins = 200) {
        Stop();
        {
            std::string error;
            auto store = PreferenceStore::Open(dataDir / "prefs.sqlite3", error);
            ASSERT_TRUE(store) << error;
            store->SetInt("Englishcurrentgamelevelnum", level);
            store->SetInt("gamecoinnum", coins);
            for (const char* key :
                 {"gamedaropshufflenum", "gamedaropglassnum", "gamedarophintnum"}) {
                store->SetInt(key, drops);
            }
            // The level in progress: the authored layout shown and prepared, as a new record.
            const LevelGrideInfo g = TenLevels().LevelGrids[static_cast<size_t>(level - 1)];
            CurrentLevelData record;
            record.LevelId = g.LevelId;
            record.LevelInfo = g;
            record.GridSizeX = record.RGridSizeX = g.GridSizeX;
            record.GridSizeY = record.RGridSizeY = g.GridSizeY;
            record.WordsInfo = record.RWordsInfo = g.WordsInfo;
            record.LettersInfo = record.RLettersInfo = g.LettersInfo;
            for (size_t i = 0; i < found.size(); ++i) {
                record.FinalWords.push_back(found[i]);
                record.LinkColor.push_back(static_cast<int32_t>(i));
            }
            if (!hint.empty()) {
                record.HintWord = hint;
            }
            store->SetString("Englishgamecurrentlevelworddata", CurrentLevelDataToText(record));
        }
        Start();
        sceneServices.Prefs = prefs.get();

        Node& tree = BuildScreen();
        GameSceneBoardHost& host = tree.AddComponent<GameSceneBoardHost>(*game, data.get());
        Node& board = Bind(tree, "WordGridPart");
        grid = &board.AddComponent<GridController>();
        grid->host = &host;
        grid->GridParent = &Bind(board, "GridParent");
        grid->ExtraLetterParent = &Bind(tree, "ExtraLetterParent");
        LinkController& link = board.AddComponent<LinkController>();
        link.board = grid;
        link.host = &host;
        for (int i = 0; i < 600 && !grid->isCanLink; ++i) {
            Frames(1);
        }
        ASSERT_TRUE(grid->isCanLink) << "the board never took input";
        TakeEvents();
    }

    int32_t Drops(DropKind kind) const { return data->GetDropCount(kind); }
    const CurrentLevelData& Level() { return data->GetCurrentLevelData(); }

    GridController* grid = nullptr;
};

}  // namespace lp::test
