#pragma once
// A convex polygon collider, outlined from a sprite's opaque pixels (see SpriteOutline.h) or given
// as points. At most 8 vertices; the outline is in the sprite's local units and scales with the
// object.
#include <memory>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/physics/SpriteOutline.h"

namespace engine {

struct Sprite;

class PolygonCollider2D : public Collider2D {
  public:
    PolygonCollider2D() = default;
    explicit PolygonCollider2D(const std::shared_ptr<Sprite>& sprite,
                               uint8_t alphaThreshold = outline::DEFAULT_ALPHA_THRESHOLD);

    // Outlines the sprite's opaque pixels (alpha >= threshold).
    void SetSprite(const std::shared_ptr<Sprite>& sprite,
                   uint8_t alphaThreshold = outline::DEFAULT_ALPHA_THRESHOLD);
    // Uses the convex hull of these local points, reduced to 8 vertices.
    void SetPoints(const std::vector<Vec2>& localPoints);
    // The outline in local units, counter-clockwise, before the object's scale.
    const std::vector<Vec2>& Points() const { return m_points; }

  protected:
    std::unique_ptr<b2Shape> MakeShape(Vec2 scale) const override;

  private:
    std::vector<Vec2> m_points;
};

}  // namespace engine
