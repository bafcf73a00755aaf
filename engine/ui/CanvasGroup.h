#pragma once
// Settings shared by an object and everything under it: an alpha that multiplies into every
// graphic below (nested groups multiply), whether the buttons below can be pressed, and whether
// anything below takes part in pointer routing at all. A subtree whose alpha is 0 takes no
// presses either: an invisible button never swallows a tap.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup : public Component {
  public:
    CanvasGroup() { m_kinds |= CANVAS_GROUP; }
    float Alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = Mathf::Clamp01(a); }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool i) { m_interactable = i; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool b) { m_blocksRaycasts = b; }

    // Product of the alphas of every enabled group on `go` and its ancestors.
    static float AlphaOf(const GameObject* go);
    // Whether presses reach `go`: every enabled group up the chain blocks raycasts and has alpha
    // above 0; with `forButtons`, each one is interactable too.
    static bool ReachableThrough(const GameObject* go, bool forButtons);

  private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

}  // namespace engine
