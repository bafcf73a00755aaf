#pragma once
// A volume slider of the settings panel: a bar that fills from the left, a knob at the value and
// the value as a number beside it, 0 to 100 in steps of STEP. A press anywhere on the bar (its
// touch area is taller than the bar) takes the value under the finger, and the value follows the
// finger while it is held; onValueChanged reports each new value while dragging with `final`
// false, and the value once more with `final` true when the finger lets go.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class Button;
class RectTransform;
class Text;
class UIImage;
}  // namespace engine

namespace game {

class VolumeSlider : public engine::Component {
  public:
    static constexpr int STEP = 5;
    static constexpr int MAX_VALUE = 100;

    struct Parts {
        engine::Button* track = nullptr;       // the touch area
        engine::RectTransform* bar = nullptr;  // the bar the value is measured along
        engine::UIImage* fill = nullptr;
        engine::RectTransform* knob = nullptr;
        engine::Text* value = nullptr;
    };
    void SetParts(const Parts& parts) { m_parts = parts; }
    const Parts& GetParts() const { return m_parts; }

    engine::UIEvent<int, bool> onValueChanged;

    // Shows `value` (held within 0..100 and rounded to a step) without reporting it.
    void SetValue(int value);
    int Value() const { return m_value; }
    // The value under a point of the screen (pixels): its place along the bar, in steps.
    int ValueAt(engine::Vec2 screenPx) const;

    void Update() override;

  private:
    void Show();

    Parts m_parts;
    int m_value = MAX_VALUE;
    bool m_held = false;
};

}  // namespace game
