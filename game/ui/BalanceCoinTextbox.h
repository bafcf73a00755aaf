#pragma once
// A whole-number counter shown in the text field of its own object, with thousands grouped by the
// language's separator; it can count up by an amount over a time, in steps of 0.1 s. Each step adds
// to the amount shown at that moment, so two count-ups on one counter add up.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"

namespace engine {
class Text;
}

namespace game {

class BalanceCoinTextbox : public engine::Component {
  public:
    // Seconds between two steps of a count-up.
    static constexpr float UPDATE_RATE = 0.1f;

    int Amount() const { return m_amount; }
    // Shows the value at once.
    void SetAmount(int value);
    // Counts up by `newValue` over `animTime` seconds, starting `delay` seconds from now (on a later
    // frame even when `delay` is 0). Nothing happens for 0.
    void AddAmount(int newValue, float animTime, float delay);

    // The count-up routine: after `initial_delay`, the remainder at once, then `amount / steps` per
    // step, one step every UPDATE_RATE seconds. The counter ends exactly `amount` higher. A counter
    // destroyed meanwhile ends the routine.
    static engine::Routine UpdateText(engine::Ref<BalanceCoinTextbox> text_object, int amount,
                                      float total_time, float initial_delay);
    // Number of steps for a count-up of `total_time` seconds: total_time / UPDATE_RATE rounded to
    // the nearest whole number (halves to even), at least 1.
    static int Steps(float total_time, float rate = UPDATE_RATE);

    engine::Text* TextField();

  private:
    int m_amount = 0;
    engine::Text* m_text = nullptr;
};

}  // namespace game
