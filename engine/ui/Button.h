#pragma once
// A pressable UI object: its hit area is its object's RectTransform. The scene's UISystem gives
// it presses (it makes that system exist on Awake): a press inside makes it pressed, and the
// release of that press inside its rectangle invokes onClick. While pressed or not interactable
// it tints its target graphic (the Graphic on its own object unless another is set).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;

class Button : public Component {
  public:
    UIEvent<> onClick;

    void Awake() override;
    void OnDisable() override;

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool i);
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* g);

    Color NormalTint() const { return m_normal; }
    Color PressedTint() const { return m_pressedTint; }
    Color DisabledTint() const { return m_disabled; }
    void SetTints(Color normal, Color pressed, Color disabled);

    // Held by the current press (set by the UISystem).
    bool Pressed() const { return m_pressed; }
    void SetPressed(bool p);

  private:
    void ApplyTint();

    Ref<Graphic> m_target;
    bool m_targetSet = false;
    bool m_interactable = true;
    bool m_pressed = false;
    Color m_normal{1, 1, 1, 1};
    Color m_pressedTint = Color::Bytes(200, 200, 200, 255);
    Color m_disabled = Color::Bytes(200, 200, 200, 128);
};

}  // namespace engine
