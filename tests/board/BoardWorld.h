/*
 * Builds a small board from a list of placed words and lets tests drive it with simulated frames
 * and pointer events. The level data goes into a host double, which answers the board's questions
 * and records its requests in plain public members that tests read or preset. A test calls Build
 * first, usually Settle next, and then drags or steps frames. Build leaves grid and link pointing
 * at the new components, and the lookup, drag and trace helpers dereference those pointers
 * unchecked.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardHost.h"
#include "board/GridController.h"
#include "board/GridLetter.h"
#include "board/LinkController.h"
#include "platform/Engine.h"
#include "platform/Node.h"

namespace lp::testing {

// A placed word for a test level: its text and its cells in reading order.
struct Placed {
    std::string word;
    std::vector<std::pair<int, int>> cells;
};

// Cell i receives the one-byte piece of the word at index i, so in CAT the third cell gets T. A
// word should have at least as many bytes as cells: one cell too many gets an empty letter, and a
// further one makes substr throw.
inline std::vector<WordInfo> MakeWords(const std::vector<Placed>& words) {
    std::vector<WordInfo> result;
    for (const Placed& placed : words) {
        WordInfo info;
        info.Word = placed.word;
        for (size_t i = 0; i < placed.cells.size(); ++i) {
            LetterInfo letter;
            letter.Word = placed.word;
            letter.WordLetter = placed.word.substr(i, 1);
            letter.LetterPosX = placed.cells[i].first;
            letter.LetterPosY = placed.cells[i].second;
            info.Letters.push_back(letter);
        }
        result.push_back(std::move(info));
    }
    return result;
}

inline std::vector<LetterInfo> LettersOf(const std::vector<WordInfo>& words) {
    std::vector<LetterInfo> letters;
    for (const WordInfo& word : words) {
        letters.insert(letters.end(), word.Letters.begin(), word.Letters.end());
    }
    return letters;
}

// The flat letter list is derived from the finished word list, so both describe the same cells in
// the same order. The grid size is taken as given and not compared with the cells, so the caller
// must make it large enough.
inline CurrentLevelData MakeLevel(int sizeX, int sizeY, const std::vector<Placed>& words) {
    CurrentLevelData level;
    level.LevelId = 1;
    level.GridSizeX = sizeX;
    level.GridSizeY = sizeY;
    level.WordsInfo = MakeWords(words);
    level.LettersInfo = LettersOf(level.WordsInfo);
    LevelGrideInfo info;
    for (const Placed& placed : words) {
        info.LevelWords.push_back(placed.word);
    }
    level.LevelInfo = info;
    return level;
}

// The level screen as the board sees it: records what the board asks for and judges words by
// a table the test fills.
class FakeHost : public BoardHost {
public:
    CurrentLevelData level;
    std::optional<CurrentLevelData> nextLayout;  // what RefreshLevelGrid switches to
    std::map<std::string, std::pair<bool, LinkWordFlags>> outcomes;  // by traced word
    std::vector<std::string> judged;
    struct Shown {
        // Kept only for its address, to tell whether two calls passed the same list object. It
        // owns nothing, and the list may have grown, been reused or been freed since, so do not
        // read through it; count holds the length at the time of the call.
        const LinkLetterList* list;
        size_t count;
        bool isStart;
    };
    std::vector<Shown> shown;
    std::vector<BoardSound> sounds;
    int refreshes = 0;
    int finishGame = 0;
    int bottomPart = 0;
    int linkColorRefreshes = 0;
    std::vector<bool> extraAnimations;
    bool guide = false;
    int magicWordnum = 0;
    std::string magicWord;
    Color current = Color::FromRgb(0x3080ff);
    int colorIndex = 1;

    CurrentLevelData& CurrentLevel() override { return level; }
    void RefreshLevelGrid() override {
        ++refreshes;
        // Only the size, words and letters are replaced; LevelId and LevelInfo stay those of the
        // first level. nextLayout stays set, so a second refresh applies the same layout again.
        if (nextLayout) {
            level.GridSizeX = nextLayout->GridSizeX;
            level.GridSizeY = nextLayout->GridSizeY;
            level.WordsInfo = nextLayout->WordsInfo;
            level.LettersInfo = nextLayout->LettersInfo;
        }
    }
    Color DefalutColor() const override { return Color::FromRgb(0xfff8ee); }
    Color CurrentColor() const override { return current; }
    int CurrentColorIndex() const override { return colorIndex; }
    Color WordColor(int colorIndex) const override {
        // Red grows by 0.1 per index, so index 3 gives 0.3 and a test can tell from a cell's
        // colour which index was used.
        return Color{0.1f * static_cast<float>(colorIndex), 0.5f, 0.25f, 1.0f};
    }
    bool IsGuide() const override { return guide; }
    void ShowLinkWord(const SharedLinkLetters& letters, bool isStart) override {
        shown.push_back({letters.get(), letters->size(), isStart});
        // What the level screen does: cells already shown from the same list do not pulse.
        for (GridLetter* cell : *letters) {
            // normalLink has to be set before SetLetterLinked, which reads it to decide on the
            // pulse. lastLetters is replaced only after the loop, so the comparison is with the
            // previous call. A list that grew in place already holds its new cells there, so none
            // of them pulse; with a new list, the cells absent from the previous one do.
            cell->normalLink = !isStart && ContainsLast(cell);
            cell->SetLetterLinked();
        }
        lastLetters = letters;
    }
    // A word missing from the table is judged wrong and leaves flags untouched. A listed word
    // hands over its flags even when its verdict is false, which is how a bonus word is set up:
    // not a level word, but with isExtra set.
    bool CheckLinkWordFinish(const TracedWord& trace, LinkWordFlags& flags) override {
        const std::string& word = trace.Word;
        judged.push_back(word);
        auto found = outcomes.find(word);
        if (found == outcomes.end()) {
            return false;
        }
        flags = found->second.second;
        return found->second.first;
    }
    void RefreshLinkColor() override { ++linkColorRefreshes; }
    void PlayExtraValueAnimation(bool isExtraFull) override {
        extraAnimations.push_back(isExtraFull);
    }
    void FinishGameEvent() override { ++finishGame; }
    void InitLevelDateInfo() override {}
    void BottomPartAnimation() override { ++bottomPart; }
    void SetMagicWord(int n, const std::string& word) override {
        magicWordnum = n;
        magicWord = word;
    }
    void PlaySound(BoardSound sound) override { sounds.push_back(sound); }

    int Count(BoardSound sound) const {
        int n = 0;
        for (BoardSound s : sounds) {
            n += s == sound ? 1 : 0;
        }
        return n;
    }

private:
    bool ContainsLast(GridLetter* cell) const {
        if (!lastLetters) {
            return false;
        }
        for (GridLetter* c : *lastLetters) {
            if (c == cell) {
                return true;
            }
        }
        return false;
    }
    // Holding a share also keeps the last shown list alive until the next one arrives, so equal
    // addresses in two neighbouring shown entries really mean the same object.
    SharedLinkLetters lastLetters;  // the list object itself, as the level screen keeps it
};

// An engine with a board and its tracing controller on the screen root.
class BoardWorld : public ::testing::Test {
protected:
    Engine engine;
    FakeHost host;
    // Both pointers are null until Build runs. The board node owns the components, so the pointers
    // go stale once that node is destroyed, until the next Build.
    GridController* grid = nullptr;
    LinkController* link = nullptr;

    // Host, parent and board links are all set before OnBoardActive, after which the cells can be
    // looked up with At. An earlier board is not removed: a test that builds twice has to destroy
    // the old WordGridPart node itself.
    void Build(CurrentLevelData level) {
        host.level = std::move(level);
        Node& boardNode = engine.ScreenRoot().CreateChild("WordGridPart");
        Node& parent = boardNode.CreateChild("GridParent");
        parent.localPosition = {60.0f, 250.0f};
        grid = &boardNode.AddComponent<GridController>();
        grid->host = &host;
        grid->GridParent = &parent;
        link = &boardNode.AddComponent<LinkController>();
        link->board = grid;
        link->host = &host;
        grid->OnBoardActive();
    }

    // Cells in place and input on, as after the letter-show.
    void Settle() {
        for (GridLetter* cell : grid->GridLetters) {
            cell->GetNode().scale = {1.0f, 1.0f};
            cell->GetNode().localPosition = grid->CellCentre(cell->LetterPos);
        }
        grid->isCanLink.Release(BoardInputReason::Entry);
    }

    GridLetter* At(int x, int y) const {
        return grid->CellAt(Vec2{static_cast<float>(x), static_cast<float>(y)});
    }

    // The events go into the first frame only and later frames get none, so one press is not
    // repeated. With a count of zero the events are dropped.
    void Frames(int count, std::vector<PointerEvent> first = {}) {
        for (int i = 0; i < count; ++i) {
            engine.RunHeadlessFrame(i == 0 ? first : std::vector<PointerEvent>{}, nullptr);
        }
    }
    // Converts to whole frames at 60 per second, rounding to the nearest: 0.12 s is 7.2 frames and
    // runs 7.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // A real drag through the hit tests: press on the first cell, one frame per further cell,
    // release.
    void Drag(const std::vector<std::pair<int, int>>& cells) {
        for (size_t i = 0; i < cells.size(); ++i) {
            const Vec2 p = *grid->CellWorldCentre(cells[i].first, cells[i].second);
            PointerEvent event;
            event.type = i == 0 ? PointerEvent::Type::Down : PointerEvent::Type::Move;
            event.position = p;
            Frames(1, {event});
        }
        PointerEvent up;
        up.type = PointerEvent::Type::Up;
        up.position = *grid->CellWorldCentre(cells.back().first, cells.back().second);
        Frames(1, {up});
    }

    std::vector<std::pair<int, int>> Trace() const {
        std::vector<std::pair<int, int>> cells;
        for (const GridLetter* cell : *link->LinkLetters) {
            cells.emplace_back(static_cast<int>(cell->LetterPos.x),
                               static_cast<int>(cell->LetterPos.y));
        }
        return cells;
    }
};

}  // namespace lp::testing
