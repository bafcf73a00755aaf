/*
 * Turns a press on the track into a stepped value once per update, stores and draws it, and only
 * then reports it, so listeners find Value() already current.
 */
#include "game/ui/VolumeSlider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Expect.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
// Rounds before clamping: 53 / 5 = 10.6 gives 11 steps, so 55, while 103 becomes 105 and is held
// to 100.
int Stepped(float value) {
    const int v = static_cast<int>(std::lround(value / VolumeSlider::STEP)) * VolumeSlider::STEP;
    return std::clamp(v, 0, VolumeSlider::MAX_VALUE);
}
}  // namespace

void VolumeSlider::SetValue(int value) {
    m_value = Stepped(static_cast<float>(value));
    Show();
}

int VolumeSlider::ValueAt(engine::Vec2 screenPx) const {
    if (!SORTLINE_EXPECT(m_parts.bar)) return m_value;
    engine::Vec2 corners[4];
    m_parts.bar->ScreenCorners(corners);
    float left = corners[0].x, right = corners[0].x;
    for (const engine::Vec2& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
    }
    // A bar without width would divide by zero below, so the value stays.
    if (right <= left) return m_value;
    return Stepped((screenPx.x - left) / (right - left) * MAX_VALUE);
}

void VolumeSlider::Update() {
    const bool held = m_parts.track && m_parts.track->Pressed();
    if (held) {
        const int v = ValueAt(engine::Input::PointerPosition());
        // The first update of a press reports even an unchanged value; later ones report only a
        // change.
        if (v != m_value || !m_held) {
            m_value = v;
            Show();
            onValueChanged.Invoke(m_value, false);
        }
    } else if (m_held) {
        // The final report repeats the last held value; the pointer is not read again after
        // release.
        onValueChanged.Invoke(m_value, true);
    }
    // Set last, because the tests above need the previous update's state.
    m_held = held;
}

void VolumeSlider::Show() {
    const float share = static_cast<float>(m_value) / MAX_VALUE;
    if (m_parts.fill) m_parts.fill->SetFillAmount(share);
    if (m_parts.knob && m_parts.bar) {
        const engine::Rect r = m_parts.bar->LocalRect();
        const engine::Vec2 at = m_parts.bar->AnchoredPosition();
        m_parts.knob->SetAnchoredPosition({at.x + r.x + share * r.w, at.y});
    }
    if (m_parts.value) m_parts.value->SetText(std::to_string(m_value));
}

}  // namespace game
