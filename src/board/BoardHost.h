#pragma once

#include <optional>
#include <string>

#include "board/GridLetter.h"
#include "data/LevelRecords.h"
#include "platform/Geometry.h"

namespace lp {

class Node;

// The sounds the board asks for (the audio manager's effects of the same names).
enum class BoardSound { ShowGrid, LinkRight, LinkWrong, LinkExtra, ExtraRepeat };

// One released trace, as the board reports it: its cells in trace order, the word they spell
// and that word upper-cased, each built once when the finger lifts.
struct TracedWord {
    SharedLinkLetters Cells;
    std::string Word;
    std::string UpperWord;
};

// What CheckLinkWordFinish answers besides "a new level word".
struct LinkWordFlags {
    bool isExtra = false;
    bool isExtraFull = false;
    bool isExtraed = false;
    bool finishgame = false;
    bool finishcombo = false;
};

// Everything the board and the tracing controller need from the rest of the level screen: the
// level in progress (state store), the level screen controller, the tutorial and the audio. The
// game wires it to DataManager, GameController, the tutorial and AudioManager
// (GameSceneBoardHost); tests give a fake.
class BoardHost {
public:
    virtual ~BoardHost() = default;

    // State store.
    virtual CurrentLevelData& CurrentLevel() = 0;
    // Moves the prepared layout into the level's screen fields and prepares a new one.
    virtual void RefreshLevelGrid() = 0;

    // Level screen controller.
    virtual Color DefalutColor() const = 0;
    // The colour of the trace and of its bar (LinkColors at the current colour index).
    virtual Color CurrentColor() const = 0;
    // The colour index the word being traced takes when it is found.
    virtual int CurrentColorIndex() const = 0;
    // The colour of a found word by its colour index (WordColors): a word just found, re-laid
    // or redrawn on reopening always takes this one.
    virtual Color WordColor(int colorIndex) const = 0;
    virtual bool IsGuide() const { return false; }
    virtual void ShowLinkWord(const SharedLinkLetters& letters, bool isStart) = 0;
    // Judges a released trace: the level screen records, logs and saves what it is (the board
    // only shows the outcome, and re-lays itself for a word traced over other words' cells).
    virtual bool CheckLinkWordFinish(const TracedWord& trace, LinkWordFlags& flags) = 0;
    virtual void RefreshLinkColor() = 0;
    virtual void PlayExtraValueAnimation(bool isExtraFull) = 0;
    virtual void FinishGameEvent() = 0;
    virtual void InitLevelDateInfo() = 0;
    virtual void BottomPartAnimation() = 0;
    // Restored Magic reveal: MagicWordnum and MagicWord of the level screen controller.
    virtual void SetMagicWord(int magicWordnum, const std::string& magicWord) = 0;
    // Canvas point the flying letters of an extra word go to (the extra-word button).
    virtual std::optional<Vec2> ExtraLetterTarget() const { return std::nullopt; }
    // The node the flying letters' effects are lit under when they arrive (the extra-word
    // meter), or null.
    virtual Node* ExtraLetterMeter() const { return nullptr; }
    // A flying letter has arrived at the extra-word button.
    virtual void ExtraLetterArrived() {}

    // Tutorial.
    virtual void SetHandIsShow(bool /*show*/) {}
    // The tutorial's follow-up after a found word.
    virtual void GuideFollowUp() {}

    // Audio.
    virtual void PlaySound(BoardSound /*sound*/) {}
};

}  // namespace lp
