/*
 * Animates one star with tweens on up to three objects: position on the star, scale on its parent,
 * and opacity through a value tween on this object. FlyStar and AppearStar hide the star, start
 * the tweens and schedule the sound for the same delay. Land cuts either short and leaves the same
 * end state. Connect must come before the sound plays.
 */
#include "game/ui/StarView.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/audio/SoundsController.h"
#include "game/core/GameContext.h"

namespace game {

using engine::Ease;
namespace Tweens = engine::Tweens;

void StarView::FlyStar(float time, engine::Vec2 startOffset, float startScale, float delay) {
    // Hidden right away, because the fade tween starts only after the delay and the star would
    // show at its start offset until then.
    FadeCanvas(0);
    if (engine::GameObject* star = m_parts.flyingStar) {
        star->transform().SetLocalPosition(startOffset);
        Tweens::Move(*star, {0, 0}, time).SetEase(Ease::InSine).SetDelay(delay);
    }
    if (engine::GameObject* scaler = m_parts.flyingStarScaler) {
        scaler->transform().SetLocalScale(startScale);
        Tweens::Scale(*scaler, 1.0f, time).SetDelay(delay).SetEase(Ease::InSine);
    }
    // Half the flight time: with time 0.6 and delay 0.2, the star is opaque at 0.5 and lands at
    // 0.8.
    Tweens::Value(*gameObject(), 0.0f, 1.0f, time * 0.5f)
        .SetEase(Ease::OutCirc)
        .SetDelay(delay)
        .OnUpdate(this, &StarView::FadeCanvas);
    Invoke(&StarView::PlayStarSFX, delay, "PlayStarSFX");
}

void StarView::AppearStar(float time, float delay) {
    FadeCanvas(0);
    if (engine::GameObject* star = m_parts.flyingStar) star->transform().SetLocalPosition({0, 0});
    if (engine::GameObject* scaler = m_parts.flyingStarScaler) scaler->transform().SetLocalScale(1.0f);
    Tweens::Value(*gameObject(), 0.0f, 1.0f, time)
        .SetEase(Ease::OutCirc)
        .SetDelay(delay)
        .OnUpdate(this, &StarView::FadeCanvas);
    Invoke(&StarView::PlayStarSFX, delay, "PlayStarSFX");
}

void StarView::Connect(const GameContext& context) {
    m_sounds = GameContext::Require(context.soundsController, "StarView", "SoundsController");
}

void StarView::PlayStarSFX() {
    m_sounds->PlayClip(m_sounds->GetClips().star_collected, 1, 1);
}

void StarView::FadeCanvas(float value) {
    if (m_parts.flyingStarFader) m_parts.flyingStarFader->SetAlpha(value);
}

void StarView::Land() {
    // This object is in the list because the fade runs on it. The end values are then written out,
    // so they hold however far the tweens had come.
    for (engine::GameObject* go : {m_parts.flyingStar, m_parts.flyingStarScaler, gameObject()})
        if (go) Tweens::Cancel(*go, engine::CancelMode::JumpToEnd);
    if (m_parts.flyingStar) m_parts.flyingStar->transform().SetLocalPosition({0, 0});
    if (m_parts.flyingStarScaler) m_parts.flyingStarScaler->transform().SetLocalScale(1.0f);
    FadeCanvas(1);
    // A star landing early still sounds once.
    if (IsInvoking("PlayStarSFX")) {
        // Cancelled before playing, or the scheduled call would sound a second time.
        CancelInvoke("PlayStarSFX");
        PlayStarSFX();
    }
}

void StarView::ResetStar() {
    // Only the opacity is reset; FlyStar and AppearStar set position and scale themselves.
    FadeCanvas(0);
}

float StarView::Alpha() const {
    return m_parts.flyingStarFader ? m_parts.flyingStarFader->Alpha() : 0.0f;
}

}  // namespace game
