/*
 * Builds a Box2D box from the size and the object's scale; a new size only marks the shape for
 * rebuilding.
 */
#include "engine/physics/BoxCollider2D.h"

#include <box2d/box2d.h>

#include <cmath>

namespace engine {

void BoxCollider2D::SetSize(Vec2 size) {
    if (size == m_size) return;
    m_size = size;
    ShapeChanged();
}

std::unique_ptr<b2Shape> BoxCollider2D::MakeShape(Vec2 scale) const {
    // SetAsBox takes half extents: size 2 by 1 at scale (-1, 3) gives 1 and 1.5.
    const float hx = std::fabs(m_size.x * scale.x) * 0.5f, hy = std::fabs(m_size.y * scale.y) * 0.5f;
    if (!(hx >= MIN_EXTENT && hy >= MIN_EXTENT)) return nullptr;  // also rejects NaN
    auto shape = std::make_unique<b2PolygonShape>();
    shape->SetAsBox(hx, hy, b2Vec2(Offset().x * scale.x, Offset().y * scale.y), 0.0f);
    return shape;
}

}  // namespace engine
