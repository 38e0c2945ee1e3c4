/*
 * Passes the requests of the board and the tracing code on to three places: the state store for
 * level data, GameController for colours, word judging and screen effects, and the audio manager
 * for sounds. It keeps no level state of its own, so an answer reflects the store or the
 * controller at the moment of the call. The two can therefore change between calls without
 * anything here needing a refresh.
 */
#include "play/GameSceneBoardHost.h"

#include <stdexcept>

#include "board/GuideController.h"
#include "data/DataManager.h"
#include "platform/ImageView.h"
#include "platform/Node.h"
#include "play/GameController.h"
#include "screens/AudioManager.h"
#include "screens/SceneServices.h"

namespace lp {

GameSceneBoardHost::GameSceneBoardHost(GameController& gameValue, DataManager* dataValue)
    : game(gameValue), data(dataValue) {}

// A store given at construction wins over the one in the scene services, which is looked up again
// on each call. With neither, this throws instead of returning null, so CurrentLevel and
// RefreshLevelGrid can use the reference without a check.
DataManager& GameSceneBoardHost::Data() const {
    DataManager* manager = data != nullptr ? data : SceneServices::Of(GetNode()).Data;
    if (manager == nullptr) {
        throw std::logic_error("level screen: no DataManager");
    }
    return *manager;
}

CurrentLevelData& GameSceneBoardHost::CurrentLevel() {
    return Data().GetCurrentLevelData();
}

void GameSceneBoardHost::RefreshLevelGrid() {
    Data().RefreshGridEvent();
}

Color GameSceneBoardHost::DefalutColor() const {
    return game.DefalutColor;
}

Color GameSceneBoardHost::CurrentColor() const {
    return game.CurrentColor;
}

int GameSceneBoardHost::CurrentColorIndex() const {
    return game.ColorIndex;
}

Color GameSceneBoardHost::WordColor(int colorIndex) const {
    return game.GetWordColor(colorIndex);
}

bool GameSceneBoardHost::IsGuide() const {
    return game.isGuide;
}

void GameSceneBoardHost::ShowLinkWord(const SharedLinkLetters& letters, bool isStart) {
    game.ShowLinkWord(letters, isStart);
}

bool GameSceneBoardHost::CheckLinkWordFinish(const TracedWord& trace, LinkWordFlags& flags) {
    return game.CheckWordFinish(trace, flags);
}

void GameSceneBoardHost::RefreshLinkColor() {
    game.RefreshLinkColor();
}

void GameSceneBoardHost::PlayExtraValueAnimation(bool isExtraFull) {
    game.PlayExtraValueAnimation(isExtraFull);
}

void GameSceneBoardHost::FinishGameEvent() {
    game.FinishGameEvent();
}

void GameSceneBoardHost::InitLevelDateInfo() {
    game.InitLevelDateInfo();
}

void GameSceneBoardHost::BottomPartAnimation() {
    game.BottomPartAnimation();
}

void GameSceneBoardHost::SetMagicWord(int magicWordnum, const std::string& magicWord) {
    game.MagicWordnum = magicWordnum;
    game.MagicWord = magicWord;
}

// Empty when the controller has no ExtraImage, so callers need a path without a target. The
// position is read at the time of the call and goes stale if the image moves afterwards.
std::optional<Vec2> GameSceneBoardHost::ExtraLetterTarget() const {
    if (game.ExtraImage == nullptr) {
        return std::nullopt;
    }
    return game.ExtraImage->GetNode().WorldPosition();
}

// Null in the same case in which ExtraLetterTarget is empty. The pointer is borrowed from the
// image's component and must not outlive it.
Node* GameSceneBoardHost::ExtraLetterMeter() const {
    return game.ExtraImage != nullptr ? &game.ExtraImage->GetNode() : nullptr;
}

void GameSceneBoardHost::ExtraLetterArrived() {
    game.ExtraButtonMove();
}

void GameSceneBoardHost::SetHandIsShow(bool show) {
    if (guide != nullptr) {
        guide->SetHandIsShow(show);
    }
}

void GameSceneBoardHost::GuideFollowUp() {
    game.GuideFollowUp();
}

void GameSceneBoardHost::PlaySound(BoardSound sound) {
    // The starting value is also the fallback: a sound that matches no case below plays ShowGrid.
    AudioEffect effect = AudioEffect::ShowGrid;
    switch (sound) {
        case BoardSound::ShowGrid:
            effect = AudioEffect::ShowGrid;
            break;
        case BoardSound::LinkRight:
            effect = AudioEffect::LinkRight;
            break;
        case BoardSound::LinkWrong:
            effect = AudioEffect::LinkWrong;
            break;
        case BoardSound::LinkExtra:
            effect = AudioEffect::LinkExtra;
            break;
        case BoardSound::ExtraRepeat:
            effect = AudioEffect::ExtraRepeat;
            break;
    }
    SceneServices::Of(GetNode()).Sound().PlayAudioEffect(effect);
}

}  // namespace lp
