#pragma once

#include <optional>
#include <string>

#include "board/BoardHost.h"
#include "platform/Component.h"

namespace lp {

class DataManager;
class GameController;
class GuideController;

// Connects the board and the tracing controller to the rest of the level screen: the level in
// progress through the state store, colours and word judging through GameController, sounds
// through the audio manager. Lives on the level screen's root next to GameController.
class GameSceneBoardHost : public Component, public BoardHost {
public:
    explicit GameSceneBoardHost(GameController& game, DataManager* data = nullptr);

    CurrentLevelData& CurrentLevel() override;
    void RefreshLevelGrid() override;

    Color DefalutColor() const override;
    Color CurrentColor() const override;
    int CurrentColorIndex() const override;
    Color WordColor(int colorIndex) const override;
    bool IsGuide() const override;
    void ShowLinkWord(const SharedLinkLetters& letters, bool isStart) override;
    bool CheckLinkWordFinish(const TracedWord& trace, LinkWordFlags& flags) override;
    void RefreshLinkColor() override;
    void PlayExtraValueAnimation(bool isExtraFull) override;
    void FinishGameEvent() override;
    void InitLevelDateInfo() override;
    void BottomPartAnimation() override;
    void SetMagicWord(int magicWordnum, const std::string& magicWord) override;
    std::optional<Vec2> ExtraLetterTarget() const override;
    Node* ExtraLetterMeter() const override;
    void ExtraLetterArrived() override;

    // The tutorial's hand pointer and its follow-up after a found word.
    void SetHandIsShow(bool show) override;
    void GuideFollowUp() override;

    void PlaySound(BoardSound sound) override;

    // The level screen's tutorial (set by the program; null: no hand pointer).
    GuideController* guide = nullptr;

private:
    DataManager& Data() const;

    GameController& game;
    DataManager* data;
};

}  // namespace lp
