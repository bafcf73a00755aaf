#pragma once
// An axis-aligned box in the object's local space (turns with the object).
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
  public:
    explicit BoxCollider2D(Vec2 size = {1, 1}) : m_size(size) {}
    Vec2 Size() const { return m_size; }
    void SetSize(Vec2 size);

  protected:
    std::unique_ptr<b2Shape> MakeShape(Vec2 scale) const override;

  private:
    Vec2 m_size;
};

}  // namespace engine
