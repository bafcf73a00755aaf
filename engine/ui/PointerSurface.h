#pragma once
// A full-screen play surface: it gets the presses that no interactable button (nor a
// raycast-target graphic) took, as onPointerDown, and the release of each such press as
// onPointerUp, or as onPointerCancel (at the pointer's last position) when the press ended without
// a release (focus lost, a new screen size, a lost finger); positions in screen pixels, y down.
// It needs no rectangle. The scene's UISystem routes the pointer (this component makes it exist on
// Awake).
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class PointerSurface : public Component {
  public:
    UIEvent<Vec2> onPointerDown;
    UIEvent<Vec2> onPointerUp;
    UIEvent<Vec2> onPointerCancel;

    void Awake() override;
};

}  // namespace engine
