/*
 * Converts between local and world values by following the parent chain. Points and positions go
 * through the matrix LocalToWorld keeps, while world rotation is summed and world scale multiplied
 * level by level. The world setters work out the local value under the current parent, then call
 * Changed so kept matrices expire.
 */
#include "engine/scene/Transform.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

Affine Affine::Inverse() const {
    float det = a * d - b * c;
    // A zero scale on either axis makes det 0; only the translation is then undone, which avoids
    // dividing by zero.
    if (std::fabs(det) < 1e-12f) return {1, 0, 0, 1, -tx, -ty};
    float inv = 1.0f / det;
    Affine r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine Affine::TRS(Vec2 t, float rotDeg, Vec2 s) {
    const float r = rotDeg * DEG2RAD;
    // Most objects are not turned: cos(0) is 1 and sin(+-0) is +-0, the very values the library
    // returns, without the cost of calling it at every level of every lookup.
    const float cs = r == 0.0f ? 1.0f : std::cos(r), sn = r == 0.0f ? r : std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Transform* Transform::Parent() const {
    GameObject* p = m_owner ? m_owner->Parent() : nullptr;
    return p ? &p->transform() : nullptr;
}

Affine Transform::LocalToWorld() const {
    // m_worldAt starts at 0 and the scene's count at 1, so the first call always computes.
    if (m_worldAt == *m_changes) return m_world;
    Affine local = Affine::TRS(m_localPosition, m_localRotation, m_localScale);
    m_world = local;
    if (Transform* p = Parent()) m_world = p->LocalToWorld() * local;
    m_worldAt = *m_changes;
    return m_world;
}

Vec2 Transform::Position() const {
    if (Transform* p = Parent()) return p->TransformPoint(m_localPosition);
    return m_localPosition;
}

void Transform::SetPosition(Vec2 world) {
    if (Transform* p = Parent())
        m_localPosition = p->InverseTransformPoint(world);
    else
        m_localPosition = world;
    Changed();
}

float Transform::Rotation() const {
    float r = m_localRotation;
    for (Transform* p = Parent(); p; p = p->Parent()) r += p->m_localRotation;
    return r;
}

void Transform::SetRotation(float worldDeg) {
    Transform* p = Parent();
    // World 90 under a parent at 30 stores 60; the result is not wrapped to one turn.
    m_localRotation = worldDeg - (p ? p->Rotation() : 0.0f);
    Changed();
}

Vec2 Transform::LossyScale() const {
    Vec2 s = m_localScale;
    for (Transform* p = Parent(); p; p = p->Parent()) s = {s.x * p->m_localScale.x, s.y * p->m_localScale.y};
    return s;
}

void Transform::SetLossyScale(Vec2 world) {
    Vec2 ps = Parent() ? Parent()->LossyScale() : Vec2{1, 1};
    // Under a parent scale of 2, world 6 stores 3; on an axis where the parent is 0, 6 is stored
    // unchanged.
    m_localScale = {ps.x != 0 ? world.x / ps.x : world.x, ps.y != 0 ? world.y / ps.y : world.y};
    Changed();
}

}  // namespace engine
