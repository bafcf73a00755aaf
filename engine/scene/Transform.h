#pragma once
// Position, rotation (degrees about z, counter-clockwise) and scale of a scene object, local to
// its parent; world values follow the parent chain (translate * rotate * scale).
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// 2D affine matrix [a c tx; b d ty].
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine Inverse() const;
    static Affine TRS(Vec2 t, float rotDeg, Vec2 s);
};

class Transform {
  public:
    // `changes` counts the changes to the transforms of the owner's scene (Changed below).
    Transform(GameObject* owner, uint64_t& changes) : m_changes(&changes), m_owner(owner) {}

    GameObject* gameObject() const { return m_owner; }
    Transform* Parent() const;

    Vec2 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vec2 p) {
        m_localPosition = p;
        Changed();
    }
    float LocalRotation() const { return m_localRotation; }  // Euler z in degrees
    void SetLocalRotation(float deg) {
        m_localRotation = deg;
        Changed();
    }
    Vec2 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vec2 s) {
        m_localScale = s;
        Changed();
    }
    void SetLocalScale(float s) {
        m_localScale = {s, s};
        Changed();
    }
    // Extra depth for callers that keep a z coordinate (the camera); not used for drawing order.
    float Z() const { return m_z; }
    void SetZ(float z) { m_z = z; }

    Vec2 Position() const;
    void SetPosition(Vec2 world);
    float Rotation() const;  // world Euler z in degrees
    void SetRotation(float worldDeg);
    Vec2 LossyScale() const;  // product of the scales up the chain
    void SetLossyScale(Vec2 world);

    void Translate(Vec2 worldDelta) { SetPosition(Position() + worldDelta); }
    void Rotate(float deg) {
        m_localRotation += deg;
        Changed();
    }

    Affine LocalToWorld() const;
    Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec2 TransformPoint(Vec2 local) const { return LocalToWorld().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return WorldToLocal().Apply(world); }
    // Direction of local +x and +y in world space (unit length).
    Vec2 Right() const { return Vec2{1, 0}.Rotated(Rotation()); }
    Vec2 Up() const { return Vec2{0, 1}.Rotated(Rotation()); }

    // Some transform of some object of this scene changed (or an object moved to another
    // parent): every world matrix the scene's transforms keep is out of date.
    void Changed() { ++*m_changes; }

  private:
    // The world matrix is asked many times a frame for the same objects and their parents (the
    // physics sync, the renderers, hit tests) while nothing moves: it is kept, computed exactly
    // as it would be afresh, until any transform of the scene changes.
    uint64_t* m_changes;             // the scene's count of changes
    mutable uint64_t m_worldAt = 0;  // *m_changes when m_world was computed
    mutable Affine m_world;
    GameObject* m_owner;
    Vec2 m_localPosition{0, 0};
    float m_localRotation = 0;
    Vec2 m_localScale{1, 1};
    float m_z = 0;
};

}  // namespace engine
