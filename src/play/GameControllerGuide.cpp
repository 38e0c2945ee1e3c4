// The level screen's side of the tutorial: which placed word a tracing step is about, the
// highlight of its cells, and the follow-up after a found word.
#include <algorithm>

#include "board/GridController.h"
#include "data/DataManager.h"
#include "platform/Text.h"
#include "play/GameController.h"

namespace lp {

namespace {

bool IsFound(const CurrentLevelData& level, const WordInfo& word) {
    if (!word.Word) {
        return false;
    }
    const std::string upper = ToUpperUtf8(*word.Word);
    return std::any_of(level.FinalWords.begin(), level.FinalWords.end(),
                       [&upper](const std::string& found) { return ToUpperUtf8(found) == upper; });
}

}  // namespace

const WordInfo* GameController::GuideWord(size_t index) const {
    if (LevelData == nullptr) {
        return nullptr;
    }
    const std::vector<WordInfo>& words = LevelData->WordsInfo;
    if (index < words.size() && !IsFound(*LevelData, words[index])) {
        return &words[index];
    }
    // The step's own word was found out of turn (a bonus-word step let the player trace freely):
    // point at a word that can still be traced, so the step never waits on finished cells.
    for (const WordInfo& word : words) {
        if (!IsFound(*LevelData, word)) {
            return &word;
        }
    }
    return nullptr;
}

void GameController::RaiseGuideWord(const WordInfo& word) {
    GridController* grid = GridController::instance;
    if (grid == nullptr) {
        return;
    }
    for (const LetterInfo& letter : word.Letters) {
        const auto [x, y] = DataManager::GetLetterPosition(letter);
        if (GridLetter* cell = grid->CellAt(Vec2{x, y})) {
            cell->SetCanvsSortOrder(true);
        }
    }
}

void GameController::ClearGuideCells() {
    GridController* grid = GridController::instance;
    if (grid == nullptr) {
        return;
    }
    for (GridLetter* cell : grid->GridLetters) {
        if (cell->isGuide) {
            cell->SetCanvsSortOrder(false);
        }
    }
}

bool GameController::StartWordStep(std::string_view step, size_t index) {
    const WordInfo* word = ShowGuideStep ? GuideWord(index) : nullptr;
    if (word == nullptr) {
        return false;
    }
    RaiseGuideWord(*word);
    ShowGuideStep(step, word);
    return true;
}

void GameController::GuideFollowUp() {
    if (LevelData == nullptr) {
        return;
    }
    const int32_t level = Data().GetCurrentLevel();
    const size_t found = LevelData->FinalWords.size();
    if (level == 1 && (found == 1 || found == 2)) {
        ClearGuideCells();
        if (found == 1) {
            isGuide = StartWordStep("L1W2", 1);
        } else if (ShowGuideStep && found < LevelData->WordsInfo.size()) {
            isGuide = true;
            ShowGuideStep("L1W3", nullptr);
        } else {
            isGuide = false;
        }
    } else if (level == 4 && found == 1) {
        ClearGuideCells();
        isGuide = false;
    }
}

}  // namespace lp
