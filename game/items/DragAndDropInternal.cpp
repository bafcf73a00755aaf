/*
 * Polls the pointer each frame and keeps the hold in isDragging, which the press, release and move
 * steps share in that order.
 */
#include "game/items/DragAndDropInternal.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace game {

void DragAndDropInternal::Update() {
    engine::Camera* cam = engine::Camera::Main(&scene());
    if (!cam) return;
    if (engine::Input::PointerDownThisFrame() && !isDragging) {
        const engine::Vec2 press = cam->ScreenToWorldPoint(engine::Input::DownPosition());
        auto* collider = gameObject()->GetComponent<engine::Collider2D>();
        if (collider && collider->Participates() && collider->OverlapPoint(press)) {
            isDragging = true;
            if (MouseDownUp) MouseDownUp(true);
        }
    }
    // Tested after the press, so a press and release within one frame report true, then false, and
    // leave no drag running.
    if (engine::Input::PointerUpThisFrame() && isDragging) {
        isDragging = false;
        if (MouseDownUp) MouseDownUp(false);
    }
    // m_canDrag gates only the movement; presses and releases still change isDragging and call
    // MouseDownUp.
    if (m_canDrag && isDragging) {
        // Measured from the object's position, not the pressed spot, so its origin is what gets
        // drawn to the pointer.
        const engine::Vec2 d =
            cam->ScreenToWorldPoint(engine::Input::PointerPosition()) - transform().Position();
        // Moved along the object's own axes, as a translation in its local frame.
        const engine::Vec2 step = engine::Vec2{d.x, d.y}.Rotated(transform().Rotation());
        transform().Translate(step);
    }
}

}  // namespace game
