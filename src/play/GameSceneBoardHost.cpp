#include "play/GameSceneBoardHost.h"

#include <stdexcept>

#include "data/DataManager.h"
#include "platform/ImageView.h"
#include "platform/Node.h"
#include "play/GameController.h"
#include "screens/AudioManager.h"

namespace lp {

GameSceneBoardHost::GameSceneBoardHost(GameController& gameValue, DataManager* dataValue)
    : game(gameValue), data(dataValue) {}

DataManager& GameSceneBoardHost::Data() const {
    DataManager* manager = data != nullptr ? data : DataManager::instance;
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

void GameSceneBoardHost::SaveCurrentLevel() {
    Data().SetCurrentWordData();
}

Color GameSceneBoardHost::DefalutColor() const {
    return game.DefalutColor;
}

Color GameSceneBoardHost::CurrentColor() const {
    return game.CurrentColor;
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

bool GameSceneBoardHost::CheckLinkWordFinish(const SharedLinkLetters& letters,
                                             LinkWordFlags& flags) {
    if (!letters) {
        flags = LinkWordFlags{};
        return false;
    }
    return game.CheckLinkWordFinish(*letters, flags);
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

std::optional<Vec2> GameSceneBoardHost::ExtraLetterTarget() const {
    if (game.ExtraImage == nullptr) {
        return std::nullopt;
    }
    return game.ExtraImage->GetNode().WorldPosition();
}

void GameSceneBoardHost::ExtraLetterArrived() {
    game.ExtraButtonMove();
}

void GameSceneBoardHost::PlaySound(BoardSound sound) {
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
    AudioManager::Get().PlayAudioEffect(effect);
}

}  // namespace lp
