/*
 * Builds a Box2D circle from the radius and the object's scale; a new radius only marks the shape
 * for rebuilding.
 */
#include "engine/physics/CircleCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    if (radius == m_radius) return;
    m_radius = radius;
    ShapeChanged();
}

std::unique_ptr<b2Shape> CircleCollider2D::MakeShape(Vec2 scale) const {
    // Stays round under uneven scale: radius 0.5 at scale (-3, 2) gives 1.5.
    const float r = std::fabs(m_radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (!(r >= MIN_EXTENT)) return nullptr;
    auto shape = std::make_unique<b2CircleShape>();
    shape->m_radius = r;
    shape->m_p = b2Vec2(Offset().x * scale.x, Offset().y * scale.y);
    return shape;
}

}  // namespace engine
