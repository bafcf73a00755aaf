/*
 * Holds a collider's settings and answers questions about its shape. Most setters only change
 * fields or raise dirty flags, which PhysicsSystem carries over to the body at its next sync; a
 * filter change goes to the system at once. Bounds and OverlapPoint build a temporary shape at the
 * object's current transform, so they need no body, while ContactPoints reads the contacts the
 * world holds. Awake must run before the collider gets a body.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/SpriteOutline.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

b2Transform WorldTransform(const Transform& t) {
    const Vec2 p = t.Position();
    return b2Transform(b2Vec2(p.x, p.y), b2Rot(t.Rotation() * DEG2RAD));
}

}  // namespace

Collider2D::~Collider2D() {
    // A system destroyed first has already cleared m_system, so the pointer is never stale here.
    if (m_system) m_system->Unregister(*this);
}

void Collider2D::SetBodyType(BodyType type) {
    if (type == m_bodyType) return;
    m_bodyType = type;
    m_typeDirty = true;
}

void Collider2D::SetTrigger(bool trigger) {
    // Needs no dirty flag: the sync compares this with the fixture's own sensor flag.
    m_isTrigger = trigger;
}

void Collider2D::SetCollisionFilter(uint16_t category, uint16_t collidesWith) {
    if (category == m_category && collidesWith == m_collidesWith) return;
    m_category = category;
    m_collidesWith = collidesWith;
    if (m_system) m_system->FilterChanged(*this);
}

void Collider2D::SetOffset(Vec2 offset) {
    if (offset == m_offset) return;
    m_offset = offset;
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    m_shapeDirty = true;
}

bool Collider2D::HasShape() const {
    if (!gameObject()) return false;
    const Vec2 scale = transform().LossyScale();
    // The body's shape is current: no need to build one to find out.
    if (m_body && !m_shapeDirty && scale == m_builtScale) return m_fixture != nullptr;
    // No body yet, or a change still waiting for the sync: only a trial build tells.
    return MakeShape(scale) != nullptr;
}

bool Collider2D::Participates() const {
    return IsActiveAndEnabled() && HasShape();
}

Rect Collider2D::Bounds() const {
    if (!gameObject()) return {};
    const std::unique_ptr<b2Shape> shape = MakeShape(transform().LossyScale());
    if (!shape) return {};
    b2AABB box;
    shape->ComputeAABB(&box, WorldTransform(transform()), 0);
    // Polygons carry the library's skin in their radius; the bounds are those of the outline.
    const float skin = shape->GetType() == b2Shape::e_polygon ? shape->m_radius : 0.0f;
    // The skin widens both sides, hence twice in the size: a box 1 wide with skin 0.01 measures
    // 1.02, and 1 is returned.
    return {box.lowerBound.x + skin, box.lowerBound.y + skin, box.upperBound.x - box.lowerBound.x - 2 * skin,
            box.upperBound.y - box.lowerBound.y - 2 * skin};
}

std::vector<Vec2> Collider2D::ContactPoints() const {
    std::vector<Vec2> out;
    if (!m_body || !Participates()) return out;
    for (const b2ContactEdge* ce = m_body->GetContactList(); ce; ce = ce->next) {
        b2Contact* contact = ce->contact;
        if (!contact->IsTouching()) continue;
        // This collider may be either fixture of the contact, so the other is the one on a
        // different body.
        const Collider2D* other = PhysicsSystem::FromFixture(
            contact->GetFixtureA()->GetBody() == m_body ? contact->GetFixtureB() : contact->GetFixtureA());
        if (!other || !other->Participates()) continue;
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        // Only the first pointCount entries of wm.points are filled in; a sensor contact has none.
        for (int i = 0; i < contact->GetManifold()->pointCount; ++i)
            out.push_back({wm.points[i].x, wm.points[i].y});
    }
    return out;
}

std::vector<Collider2D*> Collider2D::Overlaps() {
    return m_system ? m_system->Overlaps(*this) : std::vector<Collider2D*>{};
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    if (!IsActiveAndEnabled()) return false;
    const std::unique_ptr<b2Shape> shape = MakeShape(transform().LossyScale());
    return shape && shape->TestPoint(WorldTransform(transform()), b2Vec2(worldPoint.x, worldPoint.y));
}

Vec2 Collider2D::BodyPosition() const {
    // Before the first sync there is no body, and this is the initial zero.
    if (!m_body) return m_syncedPosition;
    const b2Vec2 p = m_body->GetPosition();
    return {p.x, p.y};
}

float Collider2D::BodyRotation() const {
    return m_body ? m_body->GetAngle() * RAD2DEG : m_syncedRotation;
}

void Collider2D::Awake() {
    if (!m_system) scene().GetSystem<PhysicsSystem>().Register(*this);
}

std::unique_ptr<b2Shape> Collider2D::MakePolygon(const std::vector<Vec2>& points) {
    // Box2D merges corners closer than half its linear slop and asserts on what is left when it
    // is not a proper polygon, so the same checks are made here first, a little more strictly.
    std::vector<Vec2> hull = outline::ConvexHull(points);
    // Also keeps the corner count within the fixed array filled below.
    if (hull.size() > outline::MAX_VERTICES) hull = outline::ReduceEnclosing(hull, outline::MAX_VERTICES);
    // Drops corners that sit (almost) on their neighbour or on the line through their neighbours:
    // the outline hardly changes, and Box2D's own hull then keeps every corner that is left.
    for (bool dropped = true; dropped && hull.size() >= 3;) {
        dropped = false;
        for (size_t i = 0, n = hull.size(); i < n; ++i) {
            const Vec2 a = hull[(i + n - 1) % n], b = hull[i], c = hull[(i + 1) % n];
            const Vec2 e = c - a;
            const float len = e.Length();
            // Distance of b from the line through a and c: for (0, 0), (1, 0.001), (2, 0) it is
            // 0.002 / 2 = 0.001.
            const float height = len > 0 ? std::fabs((b.x - a.x) * e.y - (b.y - a.y) * e.x) / len : 0.0f;
            if (Vec2::Distance(a, b) < b2_linearSlop || height < 0.5f * b2_linearSlop) {
                hull.erase(hull.begin() + static_cast<long>(i));
                dropped = true;
                // The erase makes n and the neighbours out of date, so the scan starts again; it
                // ends once a full pass drops nothing or under 3 corners remain.
                break;
            }
        }
    }
    // The least area is that of a box with both half extents at MIN_EXTENT: 0.005 * 0.005 =
    // 0.000025.
    if (hull.size() < 3 || outline::PolygonArea(hull) < 4 * MIN_EXTENT * MIN_EXTENT) return nullptr;
    const std::vector<Vec2>& welded = hull;
    b2Vec2 verts[b2_maxPolygonVertices];
    for (size_t i = 0; i < welded.size(); ++i) verts[i] = b2Vec2(welded[i].x, welded[i].y);
    auto shape = std::make_unique<b2PolygonShape>();
    shape->Set(verts, static_cast<int32>(welded.size()));
    return shape;
}

}  // namespace engine
