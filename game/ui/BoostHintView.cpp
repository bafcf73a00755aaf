#include "game/ui/BoostHintView.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/model/Settings.h"

namespace game {

using engine::Vec2;

BoostHintView::Span BoostHintView::PlateSpan(int slot) {
    const int left = slot;                   // slots 0 .. slot-1
    const int right = NUM_SLOTS - 1 - slot;  // slots slot+1 .. 4
    if (right >= left) return {slot + 1, NUM_SLOTS - 1};
    return {0, slot - 1};
}

bool BoostHintView::Showing() const {
    return gameObject()->ActiveSelf();
}

void BoostHintView::BoostEarned(int slot) {
    if (slot < 0 || slot >= NUM_SLOTS || Settings::Current().BoostHintShown()) return;
    if (!m_parts.plate || !m_parts.hand || !m_parts.slots[static_cast<size_t>(slot)]) return;
    Settings::ChangeBoostHintShown(true);
    Layout(slot);
    gameObject()->SetActive(true);
    m_fade.Cancel();
    m_tap.Cancel();
    SetAlpha(0);
    // In, held, out: one tween over the hint's whole time.
    engine::Ref<BoostHintView> self(this);
    m_fade = engine::Tweens::Value(*gameObject(), 0.0f, HINT_TIME, HINT_TIME)
                 .OnUpdate([self](float t) {
                     if (BoostHintView* v = self.Get())
                         v->SetAlpha(std::clamp(std::min(t, HINT_TIME - t) / FADE_TIME, 0.0f, 1.0f));
                 })
                 .OnComplete([self] {
                     if (BoostHintView* v = self.Get()) v->Gone();
                 });
    m_tap = engine::Tweens::Move(*m_parts.hand, m_handRest + Vec2{0, -TAP_DISTANCE}, TAP_TIME)
                .SetEase(engine::Ease::InSine)
                .SetLoop(engine::LoopMode::PingPong);
}

void BoostHintView::Hide() {
    if (!Showing()) return;
    m_fade.Cancel();
    const float from = m_parts.group ? m_parts.group->Alpha() : 1.0f;
    engine::Ref<BoostHintView> self(this);
    m_fade = engine::Tweens::Value(*gameObject(), from, 0.0f, FADE_TIME * from)
                 .SetEase(engine::Ease::InSine)
                 .OnUpdate(this, &BoostHintView::SetAlpha)
                 .OnComplete([self] {
                     if (BoostHintView* v = self.Get()) v->Gone();
                 });
}

void BoostHintView::Gone() {
    m_tap.Cancel();
    SetAlpha(0);
    gameObject()->SetActive(false);
}

void BoostHintView::SetAlpha(float a) {
    if (m_parts.group) m_parts.group->SetAlpha(a);
}

void BoostHintView::Layout(int slot) {
    auto rectOf = [](engine::GameObject* go) { return go->GetComponent<engine::RectTransform>(); };
    const Span span = PlateSpan(slot);
    engine::RectTransform* first = rectOf(m_parts.slots[static_cast<size_t>(span.first)]);
    engine::RectTransform* last = rectOf(m_parts.slots[static_cast<size_t>(span.last)]);
    engine::RectTransform* own = rectOf(m_parts.slots[static_cast<size_t>(slot)]);
    engine::RectTransform* plate = rectOf(m_parts.plate);
    if (!first || !last || !own || !plate) return;
    // Across the row of slots it covers, from the bottom of the row up; a plate over fewer slots
    // is narrower and grows upwards for its lines, clear of the boost's own slot.
    const float slotW = own->SizeDelta().x, slotH = own->SizeDelta().y;
    float x0 = first->AnchoredPosition().x - slotW * 0.5f;
    float x1 = last->AnchoredPosition().x + slotW * 0.5f;
    const float ownX = own->AnchoredPosition().x;
    if (span.first > slot)
        x0 = std::max(x0, ownX + slotW * 0.5f + GAP);
    else
        x1 = std::min(x1, ownX - slotW * 0.5f - GAP);
    const int covered = span.last - span.first + 1;
    const float height = covered >= 4 ? slotH * 1.3f : covered == 3 ? slotH * 1.7f : slotH * 2.4f;
    const float bottom = own->AnchoredPosition().y - slotH * 0.5f;
    plate->SetSize({x1 - x0, height});
    plate->SetAnchoredPosition({(x0 + x1) * 0.5f, bottom + height * 0.5f});
    if (m_parts.text)
        if (engine::RectTransform* text = rectOf(m_parts.text->gameObject()))
            text->SetSize({x1 - x0 - 2 * PADDING, height - 2 * PADDING});
    // The hand's fingertip on the boost, a little above its centre; the hand reaches down over
    // the slot's lower half.
    engine::RectTransform* hand = rectOf(m_parts.hand);
    if (hand) {
        const Vec2 size = hand->SizeDelta();
        // The fingertip is at 38 % across the picture and 4.5 % down from its top.
        m_handRest = own->AnchoredPosition() + Vec2{size.x * 0.12f, slotH * 0.12f - size.y * 0.455f};
        hand->SetAnchoredPosition(m_handRest);
    }
}

}  // namespace game
