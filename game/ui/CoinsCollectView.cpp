/*
 * Shows two payout buttons that stay disabled while the panel fades in and go off together on the
 * first press. Init sets the amounts, wires the buttons and starts the fade, whose end enables
 * them. Awake has to run before the fade for it to show, since it finds the canvas group whose
 * alpha FadeCanvas sets.
 */
#include "game/ui/CoinsCollectView.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace game {

namespace Tweens = engine::Tweens;

void CoinsCollectView::Awake() {
    m_canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
}

void CoinsCollectView::Init(int normalCoins, int videoCoinsAmount, std::function<void()> normalCoinsClicked,
                            std::function<void()> videoCoinsClicked) {
    DisableButtons();
    engine::Ref<CoinsCollectView> self(this);
    auto arm = [self](engine::Button* button, std::function<void()> action) {
        if (!button) return;
        // The old listener goes first, so that after a second Init a press does not also run the
        // earlier call's action.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([self, action] {
            // Both buttons go off before the action runs, so a press on one shuts out the other.
            // The action runs even when the Ref no longer finds the view.
            if (CoinsCollectView* v = self.Get()) v->DisableButtons();
            if (action) action();
        });
    };
    arm(m_parts.normalCoinsButton, std::move(normalCoinsClicked));
    arm(m_parts.videoCoinsButton, std::move(videoCoinsClicked));
    if (m_parts.normalCoinsText) m_parts.normalCoinsText->SetText(std::to_string(normalCoins));
    if (m_parts.videoCoinsText) m_parts.videoCoinsText->SetText(std::to_string(videoCoinsAmount));
    Tweens::Value(*gameObject(), 0.0f, 1.0f, FADE_TIME)
        .SetEase(engine::Ease::OutCirc)
        .OnUpdate(this, &CoinsCollectView::FadeCanvas)
        .OnComplete(this, &CoinsCollectView::FadeInDone);
}

void CoinsCollectView::DisableButtons() {
    if (m_parts.normalCoinsButton) m_parts.normalCoinsButton->SetInteractable(false);
    if (m_parts.videoCoinsButton) m_parts.videoCoinsButton->SetInteractable(false);
}

void CoinsCollectView::EnableButtons() {
    if (m_parts.normalCoinsButton) m_parts.normalCoinsButton->SetInteractable(true);
    if (m_parts.videoCoinsButton) m_parts.videoCoinsButton->SetInteractable(true);
}

void CoinsCollectView::FadeCanvas(float value) {
    if (m_canvasGroup) m_canvasGroup->SetAlpha(value);
}

void CoinsCollectView::FadeInDone() {
    EnableButtons();
}

float CoinsCollectView::Alpha() const {
    return m_canvasGroup ? m_canvasGroup->Alpha() : 0.0f;
}

}  // namespace game
