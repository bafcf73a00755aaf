/*
 * Each change of state, tints or target ends in ApplyTint, which works the colour out again from
 * the current flags, so no caller has to track the tint shown.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Button::Awake() {
    scene().GetSystem<UISystem>();
    ApplyTint();
}

void Button::OnDisable() {
    m_pressed = false;
    ApplyTint();
}

void Button::SetInteractable(bool i) {
    m_interactable = i;
    if (!i) m_pressed = false;
    ApplyTint();
}

Graphic* Button::TargetGraphic() const {
    // Once a target was set, even a null one, the button's own graphic is no longer the fallback.
    if (m_targetSet) return m_target.Get();
    return gameObject() ? gameObject()->GetComponent<Graphic>() : nullptr;
}

void Button::SetTargetGraphic(Graphic* g) {
    // The graphic being left goes back to white, or it would keep its last state tint.
    if (Graphic* old = TargetGraphic(); old && old != g) old->SetStateTint({1, 1, 1, 1});
    m_target = g;
    m_targetSet = true;
    ApplyTint();
}

void Button::SetTints(Color normal, Color pressed, Color disabled) {
    m_normal = normal;
    m_pressedTint = pressed;
    m_disabled = disabled;
    ApplyTint();
}

void Button::SetPressed(bool p) {
    m_pressed = p;
    ApplyTint();
}

void Button::ApplyTint() {
    Graphic* g = TargetGraphic();
    if (!g) return;
    g->SetStateTint(!m_interactable ? m_disabled : (m_pressed ? m_pressedTint : m_normal));
}

}  // namespace engine
