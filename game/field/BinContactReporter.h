#pragma once
// Sits on a bin's collider object (a child tagged "Bins") and passes each contact begin to the
// BinView on the parent.
#include "engine/scene/Component.h"

namespace game {

class BinContactReporter : public engine::Component {
  public:
    void OnContactBegin(const engine::Contact& contact) override;
};

}  // namespace game
