#pragma once
// A circle in the object's local space; its radius follows the larger of the object's scales.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
  public:
    explicit CircleCollider2D(float radius = 0.5f) : m_radius(radius) {}
    float Radius() const { return m_radius; }
    void SetRadius(float radius);

  protected:
    std::unique_ptr<b2Shape> MakeShape(Vec2 scale) const override;

  private:
    float m_radius;
};

}  // namespace engine
