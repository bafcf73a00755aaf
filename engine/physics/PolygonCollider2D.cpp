/*
 * Holds a convex outline in unscaled local units and builds a Box2D polygon from it on demand;
 * both setters replace the outline before calling ShapeChanged.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <box2d/box2d.h>

#include "engine/render/Sprite.h"

namespace engine {

PolygonCollider2D::PolygonCollider2D(const std::shared_ptr<Sprite>& sprite, uint8_t alphaThreshold) {
    SetSprite(sprite, alphaThreshold);
}

void PolygonCollider2D::SetSprite(const std::shared_ptr<Sprite>& sprite, uint8_t alphaThreshold) {
    m_points = sprite ? outline::CachedSpriteOutline(*sprite, alphaThreshold) : std::vector<Vec2>{};
    ShapeChanged();
}

void PolygonCollider2D::SetPoints(const std::vector<Vec2>& localPoints) {
    m_points = outline::ReduceEnclosing(outline::ConvexHull(localPoints), outline::MAX_VERTICES);
    // Collinear or too few distinct points enclose no area, so they are stored as no outline.
    if (m_points.size() < 3) m_points.clear();
    ShapeChanged();
}

std::unique_ptr<b2Shape> PolygonCollider2D::MakeShape(Vec2 scale) const {
    if (m_points.size() < 3) return nullptr;
    std::vector<Vec2> pts;
    pts.reserve(m_points.size());
    // The offset is scaled too: x 1, offset 0.5 and scale 2 give 3.
    for (const Vec2& p : m_points)
        pts.push_back({(p.x + Offset().x) * scale.x, (p.y + Offset().y) * scale.y});
    return MakePolygon(pts);
}

}  // namespace engine
