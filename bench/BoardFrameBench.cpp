// A headless frame of the level screen's board at the largest grid the content has (7 x 7, every
// cell a letter) while a trace is being dragged back and forth along a row: pointer handling,
// hit tests, trace changes, the cells' looks and pulses, tweens and (in the first case) drawing
// into the offscreen picture. Goals on one core: under 4 ms with rendering, under 0.3 ms without.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/GridController.h"
#include "board/LinkController.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Node.h"

namespace lp {
namespace {

constexpr int Side = 7;

// Seven row words of seven letters.
CurrentLevelData LargestLevel() {
    CurrentLevelData level;
    level.GridSizeX = Side;
    level.GridSizeY = Side;
    for (int y = 0; y < Side; ++y) {
        WordInfo word;
        word.Word = std::string("ABCDEFG").substr(0, Side);
        for (int x = 0; x < Side; ++x) {
            LetterInfo letter;
            letter.Word = word.Word;
            letter.WordLetter = word.Word->substr(static_cast<size_t>(x), 1);
            letter.LetterPosX = x;
            letter.LetterPosY = y;
            word.Letters.push_back(letter);
            level.LettersInfo.push_back(letter);
        }
        level.WordsInfo.push_back(word);
    }
    return level;
}

class BenchHost : public BoardHost {
public:
    CurrentLevelData level = LargestLevel();
    SharedLinkLetters last;
    CurrentLevelData& CurrentLevel() override { return level; }
    void RefreshLevelGrid() override {}
    Color DefalutColor() const override { return Color::FromRgb(0xfff8ee); }
    Color CurrentColor() const override { return Color::FromRgb(0xf3a03c); }
    int CurrentColorIndex() const override { return 0; }
    Color WordColor(int) const override { return Color::FromRgb(0x5ac47a); }
    void ShowLinkWord(const SharedLinkLetters& letters, bool isStart) override {
        for (GridLetter* cell : *letters) {
            bool seen = false;
            if (!isStart && last) {
                for (GridLetter* c : *last) {
                    seen = seen || c == cell;
                }
            }
            cell->normalLink = seen;
            cell->SetLetterLinked();
        }
        last = letters;
    }
    bool CheckLinkWordFinish(const TracedWord&, LinkWordFlags&) override { return false; }
    void RefreshLinkColor() override {}
    void PlayExtraValueAnimation(bool) override {}
    void FinishGameEvent() override {}
    void InitLevelDateInfo() override {}
    void BottomPartAnimation() override {}
    void SetMagicWord(int, const std::string&) override {}
};

void BoardFrame(benchmark::State& state, bool render) {
    Engine engine;
    BenchHost host;
    std::unique_ptr<Backend> backend = render ? CreateHeadlessBackend() : nullptr;
    Node& boardNode = engine.ScreenRoot().CreateChild("WordGridPart");
    Node& parent = boardNode.CreateChild("GridParent");
    parent.localPosition = {60.0f, 250.0f};
    GridController& grid = boardNode.AddComponent<GridController>();
    grid.host = &host;
    grid.GridParent = &parent;
    LinkController& link = boardNode.AddComponent<LinkController>();
    link.board = &grid;
    link.host = &host;
    grid.OnBoardActive();
    for (GridLetter* cell : grid.GridLetters) {
        cell->GetNode().scale = {1.0f, 1.0f};
        cell->GetNode().localPosition = grid.CellCentre(cell->LetterPos);
    }
    grid.isCanLink.Release(BoardInputReason::Entry);

    const auto frame = [&](std::vector<PointerEvent> events) {
        if (backend) {
            Canvas& canvas = backend->BeginFrame();
            engine.RunHeadlessFrame(events, &canvas);
            backend->EndFrame();
        } else {
            engine.RunHeadlessFrame(events, nullptr);
        }
    };
    frame({PointerEvent{PointerEvent::Type::Down, *grid.CellWorldCentre(0, 3)}});
    int step = 0;
    for (auto _ : state) {
        // Out to the far end of the row and back, one cell a frame.
        const int x = step < Side ? step : 2 * Side - 2 - step;
        step = (step + 1) % (2 * Side - 2);
        frame({PointerEvent{PointerEvent::Type::Move, *grid.CellWorldCentre(x, 3)}});
    }
}

void BM_BoardFrameRendered(benchmark::State& state) {
    BoardFrame(state, true);
}
void BM_BoardFrameNoRender(benchmark::State& state) {
    BoardFrame(state, false);
}

// The offscreen picture's own cost: an empty frame (the clear and the copy), for comparison.
void BM_EmptyFrameRendered(benchmark::State& state) {
    Engine engine;
    std::unique_ptr<Backend> backend = CreateHeadlessBackend();
    for (auto _ : state) {
        Canvas& canvas = backend->BeginFrame();
        engine.RunHeadlessFrame({}, &canvas);
        backend->EndFrame();
    }
}

BENCHMARK(BM_EmptyFrameRendered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrameRendered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardFrameNoRender)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lp
