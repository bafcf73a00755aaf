#pragma once
// Templates of the item handling: the garbage item (picture, spinning drag marker, own trail and a
// moving physics body), the boost marker shown on lot-bag items, and the finger trail.
#include "engine/scene/Scene.h"

namespace game {

class ItemTemplates {
  public:
    static engine::Template GarbageItem();
    static engine::Template BoostIndication();
    static engine::Template FingerTrail();
};

}  // namespace game
