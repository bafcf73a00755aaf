#pragma once
// Base of everything drawn in the world through the camera (sprites, trails, particles). The
// render system draws the enabled renderers of active objects by sorting order, and renderers of
// equal order in the order they were created (later on top).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Renderer;
class Scene;

// What a renderer needs to draw one frame.
struct RenderContext {
    Renderer& renderer;
    Affine worldToScreen;  // world units to target pixels
    float pixelsPerUnit;   // target pixels per world unit
};

class WorldRenderer : public Component {
  public:
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    // Creation order in its scene: breaks ties of sorting order.
    uint64_t Sequence() const { return AddedOrder(); }

    // World-space box of what this renderer draws (y up); empty at the object's position when
    // it draws nothing.
    virtual Rect Bounds() const = 0;

    // Called each rendered frame, before drawing, on every enabled renderer of an active object
    // (trails record their position here).
    virtual void PrepareFrame() {}
    virtual void Draw(const RenderContext& ctx) = 0;

    void Awake() override;
    // A renderer taking part (enabled, its object active) is listed by its scene's render system;
    // a subclass that overrides these calls them.
    void OnEnable() override;
    void OnDisable() override;

  private:
    int m_sortingOrder = 0;
};

}  // namespace engine
