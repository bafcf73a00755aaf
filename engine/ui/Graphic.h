#pragma once
// Base of everything a canvas draws (images, texts): a colour, whether it catches the pointer,
// and the tint a button puts on it while pressed or not interactable.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Renderer;

class Graphic : public Component {
  public:
    Graphic() { m_kinds |= GRAPHIC; }
    Color GetColor() const { return m_color; }
    virtual void SetColor(Color c) { m_color = c; }
    // A raycast target catches presses on its rectangle: nothing drawn beneath it (buttons or
    // the play surface) gets them. Off by default, so decoration never swallows a press.
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool r) { m_raycastTarget = r; }
    // Multiplied into the colour when drawing (set by a Button on its target graphic).
    Color StateTint() const { return m_stateTint; }
    void SetStateTint(Color c) { m_stateTint = c; }

    // Draws with `toScreen` mapping this object's space (canvas units) to screen pixels; `alpha`
    // is the product of the canvas groups above; `pixelScale` is the canvas scale factor.
    virtual void Render(Renderer& r, const Affine& toScreen, float alpha, float pixelScale) = 0;

  protected:
    // Colour to draw with: own colour, button tint, canvas-group alpha.
    Color DrawColor(float alpha) const {
        Color c = m_color * m_stateTint;
        c.a *= alpha;
        return c;
    }

    Color m_color{1, 1, 1, 1};
    Color m_stateTint{1, 1, 1, 1};
    bool m_raycastTarget = false;
};

}  // namespace engine
