#pragma once

#include <array>
#include <vector>

#include "board/BoardHost.h"
#include "board/GridLetter.h"
#include "data/LevelRecords.h"
#include "platform/Canvas.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "platform/Routine.h"

namespace lp {

class GridController;
class HitBox;

// Finish sprite index for a cell of a found word from which of its four side neighbours belong
// to the word (0..14, the order of LinkController::LetterFinishSprites).
int FinishSpriteIndex(bool up, bool left, bool right, bool down);
// Corner piece of a cell of a found word from its eight neighbours (first match wins).
GridDirection FinishCorner(bool up, bool down, bool left, bool right, bool upLeft, bool upRight,
                           bool downLeft, bool downRight);

// Turns the player's drag over the board into a trace and judges it on release. Lives on a node
// of the level screen beside the board.
class LinkController : public Component {
public:
    static LinkController* instance;

    LinkController();
    ~LinkController() override;

    std::array<Sprite, 15> LetterFinishSprites{};  // procedural when left empty
    bool IsLinkingWord = false;
    Vec2 TouchPos;
    Vec2 MousePos;
    Vec2 MouseHitPos;
    std::vector<HitBox*> HitObjects;
    SharedLinkLetters LinkLetters = std::make_shared<LinkLetterList>();
    int addnum = 0;
    // A press during a tutorial step that started no trace (its cell is not highlighted): the
    // hand pointer it hid is shown again on release.
    bool guidePressHeld = false;

    GridController* board = nullptr;  // GridController::instance when null
    BoardHost* host = nullptr;        // the board's host when null

    void Start() override;
    void Update(float dt) override;

    bool AddSelectedLetter(GridLetter* letter);
    bool LetterXMinus(GridLetter* current, GridLetter* target, const SharedLinkLetters& letters,
                      SharedLinkLetters& outLetters);
    bool LetterYAdd(GridLetter* current, GridLetter* target, const SharedLinkLetters& letters,
                    SharedLinkLetters& outLetters);
    bool LetterXAdd(GridLetter* current, GridLetter* target, const SharedLinkLetters& letters,
                    SharedLinkLetters& outLetters);
    bool LetterYMinus(GridLetter* current, GridLetter* target, const SharedLinkLetters& letters,
                      SharedLinkLetters& outLetters);
    void CheckLinkWordIsTrue();
    // The released trace, its word spelled once.
    static TracedWord SpellTrace(SharedLinkLetters cells);
    Routine LinkWordWrongEvent(SharedLinkLetters letters, int index);
    void GameFinidhEvent();
    void SetLetterFinishState(const std::vector<GridLetter*>& letters);
    void SetLetterFinishState(const std::vector<LetterInfo>& infos, Color color);
    Sprite GetFinishSprite(const GridLetter& letter, const std::vector<GridLetter*>& letters,
                           GridDirection& dir) const;
    static bool ThePositionIsHave(Vec2 pos, const std::vector<GridLetter*>& letters);

private:
    GridController* Board() const;
    BoardHost* Host() const;
    // While a tutorial step is up, only its highlighted cells may join a trace.
    bool OutsideGuide(const GridLetter* cell) const;
    void DrawAllNormal();
    // The outcomes of a judged trace, as the board shows them.
    void ShowFoundWord(const TracedWord& trace, const LinkWordFlags& flags);
    void ShowExtraWord(bool isExtraFull);
    void ShowWrongWord(bool isExtraed);
    // A found word traced over cells of other words (or out of its own order): the board
    // re-lays itself so that the word ends up drawn whole.
    bool IsTracedOverOtherWords(const TracedWord& trace) const;
    bool Step(int direction, GridLetter* current, GridLetter* target,
              const SharedLinkLetters& letters, SharedLinkLetters& outLetters);
    bool StepToward(GridLetter* from, GridLetter* target, const SharedLinkLetters& letters,
                    SharedLinkLetters& outLetters);
    // A trace that shrinks or fills a straight line becomes a new list object (the host tells
    // new cells by it): an empty list, the one replaced before when nothing else holds it.
    SharedLinkLetters SpareList();
    void ReplaceLinkLetters(SharedLinkLetters next);
    SharedLinkLetters spareLetters;
    LinkLetterList fillLetters;  // the straight fill's cells, kept across frames
};

}  // namespace lp
