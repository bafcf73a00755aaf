/*
 * Shows the player's potions and coins and plays the potion's flight as a chain of tweens.
 * InitInventory and SetPotions write the model's present values straight to the parts.
 * MoveAndFillPotion stores a callback and starts the move; towards the centre a fill follows,
 * drawn by FillPotion. Either trip ends in MoveDone, which adds one more fill on a rollover or
 * else runs the callback. The chain keeps its state in m_rollOver, m_fillAgainTo and m_moveDone,
 * so a second flight started midway would overwrite it. Connect has to come before anything that
 * reads m_model.
 */
#include "game/ui/InventoryHUDView.h"

#include <cmath>
#include <string>

#include "engine/i18n/Localization.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameContext.h"
#include "game/model/ModelManager.h"
#include "game/model/Settings.h"
#include "game/ui/BalanceCoinTextbox.h"

namespace game {

using engine::Ease;
using engine::Vec2;
namespace Tweens = engine::Tweens;

void InventoryHUDView::Connect(const GameContext& context) {
    m_model = GameContext::Require(context.modelManager, "InventoryHUDView", "ModelManager");
}

void InventoryHUDView::Awake() {
    m_canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
}

float InventoryHUDView::Frac(float value) {
    // fmod keeps the sign and drops the whole part: 2.25 gives 0.25, and exactly 1.0 gives 0,
    // which FillPotion relies on.
    return std::fmod(value, 1.0f);
}

std::string InventoryHUDView::PercentText(float fraction) {
    return engine::Localization::FormatDecimal(fraction * 100.0f, 1) + "%";
}

void InventoryHUDView::InitInventory() {
    const User& user = m_model->User();
    if (m_parts.potionHint) m_parts.potionHint->SetActive(false);
    const float x = Frac(user.CurrPotion());
    if (m_parts.potionText) m_parts.potionText->SetText(PercentText(x));
    if (m_parts.potionFill) m_parts.potionFill->SetFillAmount(x);
    SetPotions();
    if (m_parts.coinsText) m_parts.coinsText->SetAmount(user.CurrCoins());
}

// Reads the count from the model, so the model must already hold the new value when MoveDone calls
// this after a rollover. At 2.45 the text is "2X"; at 0.8 the count is 0 and both parts are
// hidden.
void InventoryHUDView::SetPotions() {
    m_numPotions = engine::Mathf::TruncToIntSaturating(m_model->User().CurrPotion());
    const bool show = m_numPotions > 0;
    if (m_parts.numPotionsText) {
        m_parts.numPotionsText->SetText(std::to_string(m_numPotions) + "X");
        m_parts.numPotionsText->gameObject()->SetActive(show);
    }
    if (m_parts.numPotionsIndication) m_parts.numPotionsIndication->SetActive(show);
}

void InventoryHUDView::MoveAndFillPotion(bool ToCenter, float scaleTo, float initialDelay,
                                         std::function<void()> moveDone) {
    m_moveDone = std::move(moveDone);
    engine::GameObject* potion = m_parts.potionObject;
    if (!potion) return;
    // Home is recorded on the first call alone, while the icon still stands in its place. Recorded
    // again at the centre, it would make the trip back go nowhere.
    if (!m_potionIconPosition) m_potionIconPosition = potion->transform().LocalPosition();
    const Vec2 home = *m_potionIconPosition;
    float targetScale = 1;
    const float f = m_parts.potionFill ? Frac(m_parts.potionFill->FillAmount()) : 0.0f;
    const int w = engine::Mathf::TruncToIntSaturating(scaleTo);
    const float r = Frac(scaleTo);
    float fillTo = r;
    // m_numPotions is still the count from before the gain. Going from 1.8 to 2.3, w is 2 and r
    // about 0.3, so 1 < 2 rolls over: the bar fills from 0.8 to 1, then MoveDone fills it from 0
    // to 0.3. From 1.2 to 1.6 one fill is enough.
    m_rollOver = m_numPotions < w;
    if (m_rollOver) {
        m_fillAgainTo = r;
        fillTo = 1.0f;
    } else {
        m_fillAgainTo = 0;
    }
    if (m_parts.potionText) m_parts.potionText->SetText(PercentText(f));
    if (ToCenter) {
        targetScale = 3;
        Tweens::Move(*potion, m_potionCenterPosition, MOVE_TO_TIME)
            .SetEase(Ease::InSine)
            .SetDelay(initialDelay);
        // The extra delay starts the fill as the move ends: with an initial delay of 0.5 the move
        // runs until 0.85 and the fill until 1.1. MoveDone hangs on the fill here, and on the move
        // on the way home.
        Tweens::Value(*gameObject(), f, fillTo, FILL_TIME)
            .SetEase(Ease::OutCirc)
            .SetDelay(initialDelay + MOVE_TO_TIME)
            .OnUpdate(this, &InventoryHUDView::FillPotion)
            .OnComplete(this, &InventoryHUDView::MoveDone);
    } else {
        Tweens::Move(*potion, home, MOVE_TO_TIME)
            .SetEase(Ease::InSine)
            .SetDelay(initialDelay)
            .OnComplete(this, &InventoryHUDView::MoveDone);
    }
    if (engine::GameObject* scaler = m_parts.potionScaleObject)
        Tweens::Scale(*scaler, targetScale, MOVE_TO_TIME - 0.05f)
            .SetDelay(initialDelay)
            .SetEase(Ease::InSine);
}

void InventoryHUDView::FillPotion(float value) {
    // The first fill of a rollover ends on 1.0, which becomes 0 here, so bar and text are empty
    // just where the second fill begins.
    const float v = Frac(value);
    if (m_parts.potionText) m_parts.potionText->SetText(PercentText(v));
    if (m_parts.potionFill) m_parts.potionFill->SetFillAmount(v);
}

void InventoryHUDView::MoveDone() {
    if (m_rollOver) {
        // Cleared before the next tween starts, because that tween ends in MoveDone too and would
        // otherwise roll over again without end.
        m_rollOver = false;
        SetPotions();
        // The first full potion of this player: say what it is for.
        if (m_parts.potionHint && !Settings::Current().PotionHintShown()) {
            m_parts.potionHint->SetActive(true);
            Settings::ChangePotionHintShown(true);
        }
        // The count of full potions changes in place with less motion.
        if (m_parts.numPotionsText && !Settings::Current().LessMotion())
            Tweens::PunchScale(*m_parts.numPotionsText->gameObject(), {3, 3}, 1.5f).SetEase(Ease::Linear);
        Tweens::Value(*gameObject(), 0.0f, m_fillAgainTo, FILL_TIME)
            .SetEase(Ease::OutCirc)
            .OnUpdate(this, &InventoryHUDView::FillPotion)
            .OnComplete(this, &InventoryHUDView::MoveDone);
        // Cleared only after the tween has been given its target; any earlier and the second fill
        // would run to 0.
        m_fillAgainTo = 0;
        return;
    }
    if (m_moveDone) {
        // The action may start the next move, which replaces m_moveDone.
        std::function<void()> done = m_moveDone;
        done();
    }
}

void InventoryHUDView::FadeInventoryHUD(bool fadeIn, float delay) {
    // The hint stays until the HUD fades for the next level's summary.
    if (fadeIn && m_parts.potionHint) m_parts.potionHint->SetActive(false);
    // The alpha runs between fixed ends, whatever it is now, so the group should stand at the
    // opposite end when a fade begins.
    Tweens::Value(*gameObject(), fadeIn ? 0.0f : 1.0f, fadeIn ? 1.0f : 0.0f, FADE_TIME)
        .SetEase(Ease::OutCirc)
        .SetDelay(delay)
        .OnUpdate(this, &InventoryHUDView::FadeCanvas);
}

void InventoryHUDView::FadeCanvas(float value) {
    if (m_canvasGroup) m_canvasGroup->SetAlpha(value);
}

}  // namespace game
