#pragma once
// A 2D collider: one physics body with one shape, placed where its object is. Positions belong to
// the game: the physics phase copies each object's world position and rotation to its body and
// never moves anything back, and the solver never pushes bodies apart. What the physics gives the
// game is contact begins (OnContactBegin on every enabled component of the collider's own object
// and of the other collider's object) and overlap queries.
//
// A contact is only ever found when at least one of the two bodies is Dynamic: give the moving
// things (items) a Dynamic body and the fixed ones (bins) a Static one. Two colliders of the same
// object never touch each other. Shapes are in world units (metres), with Box2D's thin skin of
// 1 cm around polygons and boxes: shapes closer than that already touch.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsSystem;

class Collider2D : public Component {
  public:
    enum class BodyType { Static, Kinematic, Dynamic };

    Collider2D() = default;
    ~Collider2D() override;

    BodyType GetBodyType() const { return m_bodyType; }
    void SetBodyType(BodyType type);
    // A trigger (sensor) reports contact begins without contact points.
    bool IsTrigger() const { return m_isTrigger; }
    void SetTrigger(bool trigger);
    // Collision categories: two colliders can touch only when each one's mask holds a bit of the
    // other's category. By default a collider is of category 1 and touches every category. Pairs
    // that cannot touch are left out of the physics step altogether (colliders of many items that
    // never need to hear of each other cost nothing then); overlap queries still see every
    // collider.
    static constexpr uint16_t DEFAULT_CATEGORY = 0x0001;
    static constexpr uint16_t ALL_CATEGORIES = 0xFFFF;
    uint16_t Category() const { return m_category; }
    uint16_t CollidesWith() const { return m_collidesWith; }
    void SetCollisionFilter(uint16_t category, uint16_t collidesWith);
    // Whether the filters of the two let them touch.
    bool CanTouch(const Collider2D& other) const {
        return (m_collidesWith & other.m_category) != 0 && (other.m_collidesWith & m_category) != 0;
    }
    // Shift of the shape in the object's local space (scaled with the object).
    Vec2 Offset() const { return m_offset; }
    void SetOffset(Vec2 offset);

    // Whether the collider has a usable shape (a shape scaled to nothing, or a sprite without
    // opaque pixels, has none and touches nothing).
    bool HasShape() const;
    // Takes part in contacts and queries: enabled, its object active, and a shape.
    bool Participates() const;
    // World bounds of the shape at the object's current transform; empty when it has no shape.
    Rect Bounds() const;
    // World points of every contact this collider is touching as of the last physics phase.
    std::vector<Vec2> ContactPoints() const;
    // Every other collider overlapping this one right now (see PhysicsSystem::Overlaps).
    std::vector<Collider2D*> Overlaps();
    // True when the world point lies inside the shape (at the object's current transform).
    bool OverlapPoint(Vec2 worldPoint) const;

    // Where the physics body is (for checks: it always equals the object's world position as of
    // the last sync).
    Vec2 BodyPosition() const;
    float BodyRotation() const;  // degrees
    // The scene's physics system once the collider has awoken (nullptr before).
    PhysicsSystem* System() const { return m_system; }

    void Awake() override;

  protected:
    // The shape in the body's frame for the object's lossy scale, offset included; nullptr when
    // degenerate at that scale.
    virtual std::unique_ptr<b2Shape> MakeShape(Vec2 scale) const = 0;
    // The shape's definition changed: rebuild it.
    void ShapeChanged();
    // A convex polygon shape around `points` (body frame), or nullptr when the points do not
    // make a polygon the physics library accepts (fewer than 3 distinct corners, or too thin).
    static std::unique_ptr<b2Shape> MakePolygon(const std::vector<Vec2>& points);

    // Shapes smaller than this (half extent or radius, metres) count as no shape.
    static constexpr float MIN_EXTENT = 0.0025f;

  private:
    friend class PhysicsSystem;
    PhysicsSystem* m_system = nullptr;
    b2Body* m_body = nullptr;
    b2Fixture* m_fixture = nullptr;
    BodyType m_bodyType = BodyType::Static;
    bool m_isTrigger = false;
    uint16_t m_category = DEFAULT_CATEGORY;
    uint16_t m_collidesWith = ALL_CATEGORIES;
    Vec2 m_offset{0, 0};
    bool m_shapeDirty = true;
    bool m_typeDirty = false;
    // Transform last copied to the body.
    Vec2 m_syncedPosition{0, 0};
    float m_syncedRotation = 0;
    Vec2 m_builtScale{0, 0};
    bool m_synced = false;
};

}  // namespace engine
