#pragma once
// Lets any scene object with a collider be dragged: a press on its collider starts the drag, the
// object follows the pointer each frame until the release.
#include <functional>

#include "engine/scene/Component.h"

namespace game {

class DragAndDropInternal : public engine::Component {
  public:
    // Told true when a press on the collider begins and false when it ends.
    std::function<void(bool)> MouseDownUp;

    void Update() override;

    bool CanDrag() const { return m_canDrag; }
    void SetCanDrag(bool v) { m_canDrag = v; }
    bool IsDragging() const { return isDragging; }

  private:
    bool m_canDrag = true;
    bool isDragging = false;
};

}  // namespace game
