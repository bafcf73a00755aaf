/*
 * One tween drives the whole effect: its value, running from 0 to 1, sets both height and alpha,
 * and its end destroys the object.
 */
#include "game/field/DummyBinView.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tweens.h"

namespace game {

void DummyBinView::Init(std::shared_ptr<engine::Sprite> sprite) {
    m_startPos = transform().LocalPosition();
    for (engine::SpriteRenderer* r : m_sprites)
        if (r) r->SetSprite(sprite);
    gameObject()->SetActive(true);
    engine::Tweens::Value(*gameObject(), 0.0f, 1.0f, ANIM_TIME)
        .SetEase(engine::Ease::OutCirc)
        .OnUpdate(this, &DummyBinView::Fade)
        .OnComplete(this, &DummyBinView::AnimDone);
}

void DummyBinView::Fade(float value) {
    // Offsets from the stored start, so steps do not add up: value 0.5 gives 2.5 units up and
    // alpha 0.5.
    transform().SetLocalPosition({m_startPos.x, m_startPos.y + value * MOVE_AMOUNT});
    for (engine::SpriteRenderer* r : m_allSprites)
        if (r) r->SetColor({1, 1, 1, 1 - value});
}

void DummyBinView::AnimDone() {
    scene().Destroy(gameObject());
}

}  // namespace game
