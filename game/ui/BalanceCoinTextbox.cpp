/*
 * Holds a whole number and writes it, formatted, into the Text on its own object. SetAmount is the
 * one place that changes both, so number and text stay in step. AddAmount starts a routine that
 * raises the amount bit by bit through SetAmount.
 */
#include "game/ui/BalanceCoinTextbox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/Progress.h"

namespace game {

engine::Text* BalanceCoinTextbox::TextField() {
    if (!m_text) m_text = gameObject()->GetComponent<engine::Text>();
    return m_text;
}

void BalanceCoinTextbox::SetAmount(int value) {
    m_amount = value;
    if (engine::Text* text = TextField()) text->SetText(FormatBalance(value));
}

void BalanceCoinTextbox::AddAmount(int newValue, float animTime, float delay) {
    if (newValue == 0) return;
    TextField();
    StartRoutine(UpdateText(engine::Ref<BalanceCoinTextbox>(this), newValue, animTime, delay));
}

int BalanceCoinTextbox::Steps(float total_time, float rate) {
    const float steps = std::nearbyint(total_time / rate);
    // A time of 0 rounds to 0 steps; the floor of 1 keeps UpdateText from dividing by zero.
    return std::max(1, static_cast<int>(steps));
}

engine::Routine BalanceCoinTextbox::UpdateText(engine::Ref<BalanceCoinTextbox> text_object, int amount,
                                               float total_time, float initial_delay) {
    co_await engine::WaitSeconds{initial_delay};
    const int iterations = Steps(total_time);
    // Adding 47 over 1 s gives 10 steps of 4 and a remainder of 7. The remainder and the first
    // step land together, so the counter jumps by 11, then adds 4 nine times.
    const int perStep = amount / iterations;
    // The counter stops at the int range rather than wrapping to a negative number.
    using engine::Mathf::AddSaturating;
    if (BalanceCoinTextbox* box = text_object.Get())
        box->SetAmount(AddSaturating(box->Amount(), amount - iterations * perStep));
    for (int i = 0; i < iterations; ++i) {
        BalanceCoinTextbox* box = text_object.Get();
        if (!box) co_return;
        box->SetAmount(AddSaturating(box->Amount(), perStep));
        co_await engine::WaitSeconds{UPDATE_RATE};
    }
}

}  // namespace game
