/*
 * Flies a copy of one traced letter from its cell to the extra-word meter. InitExtraLetterInfo
 * binds the parts, returns the cell to its idle look, lays the copy over it and starts two tweens
 * on the same node, one shrinking it and one moving it. When the move completes, the effect node
 * is handed to the meter, the host is told, and the letter is scheduled for destruction. The host
 * pointer must be set before the flight starts, since it supplies the colour, the target and the
 * meter.
 */
#include "board/ExtraLetter.h"

#include "board/BoardHost.h"
#include "board/GridLetter.h"
#include "platform/Engine.h"
#include "platform/ImageView.h"
#include "platform/Label.h"
#include "platform/Node.h"
#include "platform/TweenSequence.h"

namespace lp {

void ExtraLetter::BindParts() {
    Node& node = GetNode();
    LetterImage = node.GetComponent<ImageView>();
    if (Node* text = node.Find("LetterText")) {
        LetterText = text->GetComponent<Label>();
    }
    ExtraEffect = node.Find("ExtraEffect");
}

void ExtraLetter::LightEffect() {
    Node* meter = host != nullptr ? host->ExtraLetterMeter() : nullptr;
    if (ExtraEffect == nullptr || meter == nullptr) {
        return;
    }
    // Under the meter the effect outlives the letter; it goes once its burst is over.
    Node& effect = *ExtraEffect;
    // Cleared before the hand-over, so a repeated call returns early instead of scheduling a
    // second removal.
    ExtraEffect = nullptr;
    effect.SetParent(*meter);
    effect.localPosition = {0.0f, 0.0f};
    effect.scale = {1.0f, 1.0f};
    effect.SetActive(true);
    const NodeRef ref(effect);
    effect.GetEngine().GetScheduler().Invoke(effect, "ExtraEffectEnd", EffectSeconds, [ref] {
        if (ref) {
            ref->Destroy();
        }
    });
}

float ExtraLetter::InitExtraLetterInfo(GridLetter& letter, int index) {
    BindParts();
    if (ExtraEffect != nullptr) {
        ExtraEffect->SetActive(false);
    }
    letter.SetLetterNormal();
    Node& node = GetNode();
    node.scale = {1.0f, 1.0f};
    node.SetWorldPosition(letter.GetNode().WorldPosition());
    node.size = {letter.currentSize, letter.currentSize};
    if (LetterImage != nullptr) {
        LetterImage->color = host != nullptr ? host->CurrentColor() : Color::FromRgb(0xf39c3c);
    }
    if (LetterText != nullptr) {
        LetterText->SetText(letter.Letter);
        LetterText->SetFontSize(letter.currentSize * 0.56f);
    }
    const float d = static_cast<float>(index) * 0.1f;
    // Without a target the letter keeps its own x and flies to height 120.
    const Vec2 target = (host != nullptr ? host->ExtraLetterTarget() : std::nullopt)
                            .value_or(Vec2{node.WorldPosition().x, 120.0f});
    TweenManager& tweens = GetEngine().Tweens();
    const NodeRef ref(node);
    BoardHost* arrivedHost = host;
    // The letter shrinks on its way (after its turn's delay) while it flies to the meter.
    TweenSequence shrink;
    // The delay and three steps add up to the flight time: at index 2, d is 0.2 and both tweens
    // end at 0.2 + 0.7 = 0.9 s.
    shrink
        .Append(node,
                [d](TweenManager& t, Node& n) -> Tween& {
                    return t.ScaleTo(n, 0.6f, d + 0.2f).SetDelay(d);
                })
        .Append(node, step::ScaleTo(0.4f, 0.15f))
        .Append(node, step::ScaleTo(0.0f, 0.15f));
    std::move(shrink).Play(tweens, node);
    tweens.MoveTo(node, target, d + 0.5f)
        .SetDelay(d)
        .SetEase(Ease::InQuad)
        .OnComplete([this, ref, arrivedHost] {
            // The reference is tested before any member is touched, because the captured this dies
            // with the node.
            if (!ref) {
                return;
            }
            LightEffect();
            if (arrivedHost != nullptr) {
                arrivedHost->ExtraLetterArrived();
            }
            ref->GetEngine().GetScheduler().Invoke(*ref, "ExtraLetterEnd", AfterArrivalSeconds,
                                                   [ref] {
                                                       if (ref) {
                                                           ref->Destroy();
                                                       }
                                                   });
        });
    // From index 1 on this is earlier than the arrival: index 3 returns 0.86 s but lands at 1.1 s.
    return d + 0.56f;
}

}  // namespace lp
